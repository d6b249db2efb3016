#pragma once

#include "SonbrixKit/social/viewmodels/SBActionBaseViewModel.h"

class SBOpenModel;

// Follows an app link, and when an outside app could not be opened, runs the
// fallback instead (in practice the app's store page). A link without a scheme
// does nothing, not even its fallback. Main thread.
class SBOpenAppViewModel : public SBActionBaseViewModel {
 public:
  SBOpenAppViewModel(std::shared_ptr<SBOpenModel> model, std::shared_ptr<SBViewManager> viewManager,
                     std::shared_ptr<SBActionBaseViewModel> fallback = nullptr);

  const std::shared_ptr<SBActionBaseViewModel>& fallback() const { return fallback_; }

  // Deferred: the link is followed when subscribed; the fallback's signal when it
  // runs, else an empty one.
  platform::reactive::Signal actionOnViewControllerSender(const std::shared_ptr<platform::ui::ViewController>& screen,
                                                          const SBActionSender& sender) override;

 private:
  std::shared_ptr<SBActionBaseViewModel> fallback_;
};
