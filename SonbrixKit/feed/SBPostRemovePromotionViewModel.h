#pragma once

#include "SonbrixKit/feed/SBPostActionViewModel.h"

// Stops the user's promotion of the post.
class SBPostRemovePromotionViewModel : public SBPostActionViewModel {
 public:
  SBPostRemovePromotionViewModel(std::shared_ptr<SBFeedPostModel> model, std::shared_ptr<SBViewManager> viewManager);
  platform::reactive::Signal acceptAction() override;
};
