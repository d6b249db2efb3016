#pragma once

#include "platform/ui/lists/TableViewCell.h"
#include "studio/common/SBAppSettingsCellBackground.h"

#include <memory>

// A row of the settings screens: white title over a dark card with a line below.
class SBAppSettingsCardCell : public platform::ui::TableViewCell {
 public:
  SBAppSettingsCardCell(Style style, const QString& reuseIdentifier);

  SBAppSettingsCellBackground& cardBackView() const { return *cardBackView_; }
  void setDisplayForFirstRow(bool first) { cardBackView_->setShowTopLayer(first); }
  void setDisplayForLastRow(bool last) { cardBackView_->setShowBottomLayer(!last); }

 private:
  std::shared_ptr<SBAppSettingsCellBackground> cardBackView_;
};

// Gives a settings row its red selection and its lined background; both row
// classes of the settings screens share it.
std::shared_ptr<SBAppSettingsCellBackground> sbInstallSettingsCellBackground(platform::ui::TableViewCell& cell);
