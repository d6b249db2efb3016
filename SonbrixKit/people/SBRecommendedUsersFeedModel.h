#pragma once

#include "SonbrixKit/social/models/SBFeedModel.h"

// The posts of the artists the service recommends to a new account: one page only.
class SBRecommendedUsersFeedModel : public SBFeedModel {
 public:
  explicit SBRecommendedUsersFeedModel(std::shared_ptr<SBSessionModel> sessionModel)
      : SBFeedModel(std::move(sessionModel), QString()) {}

  platform::reactive::Signal loadFirstBatch() override;
};
