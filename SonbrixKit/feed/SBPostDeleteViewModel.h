/*
 * Plugs post deletion into the generic confirmation card by overriding only the change it runs.
 */
#pragma once

#include "SonbrixKit/feed/SBPostActionViewModel.h"

// Deletes the post.
class SBPostDeleteViewModel : public SBPostActionViewModel {
 public:
  SBPostDeleteViewModel(std::shared_ptr<SBFeedPostModel> model, std::shared_ptr<SBViewManager> viewManager);
  platform::reactive::Signal acceptAction() override;
};
