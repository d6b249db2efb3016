#pragma once

#include "SonbrixKit/core/api/SBSonbrixManagerRequest.h"
#include "SonbrixKit/social/models/SBRequestFeedModel.h"

#include <optional>

// Both named "Collaborative", 10 posts a page. The plain list is the service's
// collaborative posts, each tagged as coming from "collaborations". The started
// list is the collaborations the signed-in user started: its first page takes the
// signed-in user's id and every later page asks for that same user, so a list never
// mixes two people's posts (a change of user refreshes the screens anyway). Without
// a signed-in user a first page fails with the no-active-session error.
class SBCollaborativeFeedModel : public SBRequestFeedModel {
 public:
  explicit SBCollaborativeFeedModel(std::shared_ptr<SBSessionModel> sessionModel);
  static std::shared_ptr<SBCollaborativeFeedModel> startedCollaborationsForCurrentUser(
      std::shared_ptr<SBSessionModel> sessionModel);

  platform::reactive::Signal loadFirstBatch() override;
  platform::reactive::Signal loadNextBatch(qint64 after) override;

 private:
  SBCollaborativeFeedModel(std::shared_ptr<SBSessionModel> sessionModel, bool started);

  bool started_;
  // The started list's request for the user of its last first page; main queue.
  std::optional<SBSonbrixManagerRequest> startedRequest_;
};
