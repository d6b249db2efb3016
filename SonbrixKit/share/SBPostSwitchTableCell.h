#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <functional>
#include <memory>

class SBShareSonbrixBaseViewModel;

namespace platform::ui {
class Switch;
}

// The post-to-feed row of a composer: its label and a switch that writes the choice
// into the view model. Main thread only.
class SBPostSwitchTableCell : public platform::ui::TableViewCell {
 public:
  explicit SBPostSwitchTableCell(const QString& reuseIdentifier);

  void setViewModel(std::shared_ptr<SBShareSonbrixBaseViewModel> viewModel);
  platform::ui::Switch& onOffSwitch() const { return *onOffSwitch_; }
  // Called after the switch changed the view model's choice.
  std::function<void()> onChange;

 private:
  void didChangePostToFeed();

  std::shared_ptr<SBShareSonbrixBaseViewModel> viewModel_;
  std::shared_ptr<platform::ui::Switch> onOffSwitch_;
};
