#pragma once

#include "SonbrixKit/core/api/SBSonbrixManagerRequest.h"
#include "SonbrixKit/social/models/SBFeedModel.h"

#include <atomic>
#include <functional>

// The posts of one profile: all of them (or those made with this app), or its
// collaborations. Each page makes a new request, so the signed-in user's id is taken
// afresh for every page; the first page's request is made when it is subscribed.
// The signed-in user manages the posts of their own profile.
class SBProfileFeedModel : public SBFeedModel {
 public:
  // The signed-in user's posts, named "All" or, for this app's only, after the app.
  static std::shared_ptr<SBProfileFeedModel> allPosts(std::shared_ptr<SBSessionModel> sessionModel, bool forApp);
  static std::shared_ptr<SBProfileFeedModel> allPosts(std::shared_ptr<SBSessionModel> sessionModel,
                                                      const QString& userId, bool forApp);
  // Named "Collab".
  static std::shared_ptr<SBProfileFeedModel> collaborativePosts(std::shared_ptr<SBSessionModel> sessionModel,
                                                                const QString& userId);

  using MakeRequest = std::function<SBSonbrixManagerRequest(SBProfileFeedModel& model)>;
  SBProfileFeedModel(std::shared_ptr<SBSessionModel> sessionModel, const QString& name, MakeRequest makeRequest);

  platform::reactive::Signal loadFirstBatch() override;
  platform::reactive::Signal loadNextBatch(qint64 after) override;
  bool canManageContent() const override { return canManageMedia(); }

  bool canManageMedia() const { return canManageMedia_; }
  void setCanManageMedia(bool on) { canManageMedia_ = on; }

 private:
  MakeRequest makeRequest_;
  std::atomic<bool> canManageMedia_ = true;
};
