#pragma once

#include "SonbrixKit/activity/SBActivityUserPostsViewModel.h"

// A followed user's comments on several posts; the screen reader reads its cell.
class SBActivityUserCommentedViewModel : public SBActivityUserPostsViewModel {
 public:
  SBActivityUserCommentedViewModel(std::shared_ptr<SBActivityUserActionModel> model,
                                   std::shared_ptr<SBViewManager> viewManager)
      : SBActivityUserPostsViewModel(std::move(model), std::move(viewManager),
                                     {"commented on this post", "commented on these posts"}, false) {}
};
