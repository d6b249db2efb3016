#pragma once

#include "SonbrixKit/activity/SBActivityRowViewModel.h"
#include "SonbrixKit/core/lists/SBActivityPost.h"

#include <QList>

// A followed user's likes of, or comments on, several posts: "<name> liked these
// posts" and the age above a grid of the posts, each of which opens its post. Main
// thread.
class SBActivityUserPostsViewModel : public SBActivityRowViewModel {
 public:
  // The words for one post and for several ("liked this post", "liked these posts").
  struct Wording {
    const char* onePost;
    const char* severalPosts;
  };
  SBActivityUserPostsViewModel(std::shared_ptr<SBActivityUserActionModel> model,
                               std::shared_ptr<SBViewManager> viewManager, Wording wording, bool withAccessibility);

  const QList<std::shared_ptr<SBActivityPost>>& posts() const { return posts_; }
  // The acting user's profile.
  void activityMessageSelected() override;
  void activityPostSelected(const std::shared_ptr<SBActivityPost>& post) const;

 private:
  QList<std::shared_ptr<SBActivityPost>> posts_;
};
