#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

// One row of a search result list and what opening it does. Main thread.
class SBSearchResultViewModel : public SBNavigateableBaseViewModel {
 public:
  using SBNavigateableBaseViewModel::SBNavigateableBaseViewModel;

  // Made on first read: pushes a new `target()` through the view manager and
  // completes without a value.
  platform::reactive::Command showCommand();
  void setShowCommand(platform::reactive::Command command) { showCommand_ = std::move(command); }

  // The screen a peek at the result shows; none when the view manager has no screen for it.
  std::shared_ptr<platform::ui::ViewController> preview() override;

 protected:
  // The view model the result opens, made anew for each show and preview; none
  // opens nothing.
  virtual std::shared_ptr<SBBaseViewModel> target() { return nullptr; }

 private:
  platform::reactive::Command pushTargetCommand();

  std::optional<platform::reactive::Command> showCommand_;
};
