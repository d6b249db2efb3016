#pragma once

#include "SonbrixKit/feed/SBPostActionViewModel.h"

// Hides someone else's collaboration from the user's profile.
class SBPostHideCollabViewModel : public SBPostActionViewModel {
 public:
  SBPostHideCollabViewModel(std::shared_ptr<SBFeedPostModel> model, std::shared_ptr<SBViewManager> viewManager);
  platform::reactive::Signal acceptAction() override;
};
