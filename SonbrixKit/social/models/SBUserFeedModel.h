#pragma once

#include "SonbrixKit/social/models/SBFeedModel.h"

// The signed-in user's home feed, 10 a page, named "Feed". Each load of the first
// page is reported as "[SB]Viewed user feed", whether it succeeds or not. Its posts
// show no follow button.
class SBUserFeedModel : public SBFeedModel {
 public:
  explicit SBUserFeedModel(std::shared_ptr<SBSessionModel> sessionModel);

  platform::reactive::Signal loadFirstBatch() override;
  platform::reactive::Signal loadNextBatch(qint64 after) override;
  bool canFollowUsers() const override { return false; }
};
