#pragma once

#include "platform/ui/controls/Switch.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/Label.h"

#include <memory>

// A label-and-switch row of the sound panel ("Show dynamic controls:"). The panel
// registers it; no page shows it yet. Main thread only.
class SBVocalyneVolumeDynamicSwitchCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneVolumeDynamicSwitchCellID");

  explicit SBVocalyneVolumeDynamicSwitchCell(const QString& identifier = cellReuseIdentifier);

  platform::ui::Switch& dynamicSwitch() const { return *dynamicSwitch_; }
  platform::ui::Label& dynamicLabel() const { return *dynamicLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Switch> dynamicSwitch_;
  std::shared_ptr<platform::ui::Label> dynamicLabel_;
};
