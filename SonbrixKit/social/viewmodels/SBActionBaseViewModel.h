#pragma once

#include "SonbrixKit/social/viewmodels/SBActionSender.h"
#include "SonbrixKit/social/viewmodels/SBBaseViewModel.h"

class SBViewManager;

// A view model that acts on top of the current screen (a sheet, a store page, a
// share sheet) rather than being shown as a screen. The view manager runs it with
// `action`. Main thread only.
class SBActionBaseViewModel : public SBBaseViewModel {
 public:
  SBActionBaseViewModel(std::shared_ptr<SBBaseModel> model, std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBViewManager>& viewManager() const { return viewManager_; }

  // Runs the action on top of `screen` (never null), pointing at `sender` where a
  // tablet shows it as a popover; the signal ends when the action is over. The base
  // has no action and completes at once.
  virtual platform::reactive::Signal actionOnViewControllerSender(
      const std::shared_ptr<platform::ui::ViewController>& screen, const SBActionSender& sender);
  // Called by the view manager once the action's signal has completed or failed.
  virtual void actionDone() {}

 private:
  std::shared_ptr<SBViewManager> viewManager_;
};
