#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableViewCell.h"
#include "studio/common/SBAppSettingsCellBackground.h"

#include <memory>

// A row of the merchandise screen: the model's name and picture, and a "Buy" badge
// that only shows the row can be bought (the row takes the touch).
class SBAppSettingsAmazonCell : public platform::ui::TableViewCell {
 public:
  explicit SBAppSettingsAmazonCell(const QString& reuseIdentifier);

  void awakeFromNib();
  platform::ui::Button& buyButton() const { return *buyButton_; }
  SBAppSettingsCellBackground& cardBackView() const { return *cardBackView_; }
  void setDisplayForFirstRow(bool first) { cardBackView_->setShowTopLayer(first); }
  void setDisplayForLastRow(bool last) { cardBackView_->setShowBottomLayer(!last); }

 private:
  std::shared_ptr<SBAppSettingsCellBackground> cardBackView_;
  std::shared_ptr<platform::ui::Button> buyButton_;
};
