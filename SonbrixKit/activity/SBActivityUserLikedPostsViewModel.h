/*
 * Supplies the wording for likes to the shared posts view model, which picks the singular or
 * plural form by the number of posts.
 */
#pragma once

#include "SonbrixKit/activity/SBActivityUserPostsViewModel.h"

// A followed user's likes of several posts.
class SBActivityUserLikedPostsViewModel : public SBActivityUserPostsViewModel {
 public:
  // The final true is the base's withAccessibility argument.
  SBActivityUserLikedPostsViewModel(std::shared_ptr<SBActivityUserActionModel> model,
                                    std::shared_ptr<SBViewManager> viewManager)
      : SBActivityUserPostsViewModel(std::move(model), std::move(viewManager), {"liked this post", "liked these posts"},
                                     true) {}
};
