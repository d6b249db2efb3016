#pragma once

#include "SonbrixKit/social/viewmodels/SBActionBaseViewModel.h"

class SBShareModel;

// Passes a post on through the share sheet with its page link, and, unless the post
// is a collaboration, offers to repost it to Instagram. A completed share
// tracks "[SB]Shared post" with the destination and the post's number of
// collaborators; a dismissed sheet tracks nothing. Main thread.
class SBShareViewModel : public SBActionBaseViewModel {
 public:
  SBShareViewModel(std::shared_ptr<SBShareModel> model, std::shared_ptr<SBViewManager> viewManager);

  // Presents the sheet from `screen` and completes at once, without waiting for it.
  platform::reactive::Signal actionOnViewControllerSender(const std::shared_ptr<platform::ui::ViewController>& screen,
                                                          const SBActionSender& sender) override;

 private:
  std::shared_ptr<SBShareModel> shareModel_;
};
