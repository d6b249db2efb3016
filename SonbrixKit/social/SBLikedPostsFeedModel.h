#pragma once

#include "SonbrixKit/core/SBSonbrixManagerRequest.h"
#include "SonbrixKit/social/SBFeedModel.h"

#include <optional>

// The posts the signed-in user liked, 30 a page, named "Post you've liked". Without
// a registered user the first page fails with the session's no-active-session error
// and a next page completes without items.
class SBLikedPostsFeedModel : public SBFeedModel {
 public:
  explicit SBLikedPostsFeedModel(std::shared_ptr<SBSessionModel> sessionModel);

  platform::reactive::Signal loadFirstBatch() override;
  platform::reactive::Signal loadNextBatch(qint64 after) override;

 private:
  // Made by the first page, on the main queue.
  std::optional<SBSonbrixManagerRequest> request_;
};
