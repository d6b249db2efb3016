#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class Switch;
}

// An on/off row of the watermark panel: its title with a red switch at the right.
// Main thread only.
class SBVocalyneWatermarkSwitchCell : public platform::ui::TableViewCell {
 public:
  SBVocalyneWatermarkSwitchCell(Style style, const QString& reuseIdentifier);

  platform::ui::Switch& displaySwitch() const { return *displaySwitch_; }

 private:
  std::shared_ptr<platform::ui::Switch> displaySwitch_;
};
