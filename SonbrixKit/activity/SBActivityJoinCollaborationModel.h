#pragma once

#include "SonbrixKit/activity/SBActivityUserActionModel.h"
#include "platform/reactive/Signal.h"

class SBMediaPost;
class SBOpenModel;
class SBStoreKitModel;

// An invitation to join a collaboration: a Collab row whose owner accepted the
// viewer's request, or the offer above a collaborative post in a feed. Joining
// refreshes the post when its app links are unknown, tells the service the
// collaboration starts, and opens the post's collaborate link in the app that made
// it, with the app's store page as the fallback. Main thread.
class SBActivityJoinCollaborationModel : public SBActivityUserActionModel {
 public:
  // A Collab row: the post is known by id and app links only.
  SBActivityJoinCollaborationModel(std::shared_ptr<SBSessionModel> sessionModel,
                                   std::shared_ptr<SBActivityUserAction> activity);
  // The offer above `post`, from its owner; joining it sends no start call.
  SBActivityJoinCollaborationModel(const std::shared_ptr<SBMediaPost>& post,
                                   std::shared_ptr<SBSessionModel> sessionModel);

  const std::shared_ptr<SBMediaPost>& post() const { return post_; }
  void setPost(std::shared_ptr<SBMediaPost> post) { post_ = std::move(post); }

  // Cold: POST "collaborators/<post>/start" for a Collab row, nothing for an offer.
  // Sends no values and never fails: a failed call is logged and the join goes on.
  platform::reactive::Signal joinCollaboration() const;
  std::shared_ptr<SBOpenModel> collaborate() const;
  std::shared_ptr<SBStoreKitModel> store() const;
  // One value once the post is complete: at once when its app links name the app,
  // else after fetching it (which replaces `post`); a failed fetch fails.
  platform::reactive::Signal refresh();

 private:
  std::shared_ptr<SBMediaPost> post_;
  bool startsCollaboration_ = false;
};
