#pragma once

#include "SonbrixKit/social/SBRequestFeedModel.h"

// The Feed tab's list: the service's featured posts while nobody is registered, the
// registered user's own feed otherwise, chosen again at every load of the first page
// so a sign-in shows on the next refresh.
class SBUserDiscoverFeedModel : public SBRequestFeedModel {
 public:
  explicit SBUserDiscoverFeedModel(std::shared_ptr<SBSessionModel> sessionModel);

  platform::reactive::Signal loadFirstBatch() override;

 private:
  MakeRequest makeRequest() const;
};
