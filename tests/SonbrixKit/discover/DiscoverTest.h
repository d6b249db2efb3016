#pragma once

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/api/SBAWSManager.h"
#include "SonbrixKit/core/api/SBAWSRequestBuilder.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/discover/SBDiscoverFeature.h"
#include "SonbrixKit/people/SBPeopleFeature.h"
#include "SonbrixKit/social/screens/SBKitScreens.h"
#include "tests/SonbrixKit/core/api/RecordedEvents.h"
#include "tests/SonbrixKit/feed/FeedTest.h"

namespace sonbrixtest {

// The feed test's session with the storage bucket's lists answered by the same
// recording provider, the people and discover folders installed, and the analytics
// events the host receives recorded.
class DiscoverTest : public FeedTest {
 protected:
  DiscoverTest() {
    session->registry()->setAwsManager(
        std::make_shared<SBAWSManager>(provider, std::make_shared<SBAWSRequestBuilder>(), *settings));
    SBKitScreens::install();
    SBPeopleFeature::install();
    SBDiscoverFeature::install();
    QXAAnalytics::configureHostTrack().setDelegate(analytics);
  }
  ~DiscoverTest() override { QXAAnalytics::configureHostTrack().setDelegate({}); }

  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
};

}  // namespace sonbrixtest
