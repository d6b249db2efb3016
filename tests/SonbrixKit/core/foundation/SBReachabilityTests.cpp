/*
 * Drives a reachability monitor with made-up network flags and explicit polls, so the result does
 * not depend on the real network. The test changes the flags, polls, and then compares the
 * notifications collected from the default centre with the status the monitor reports.
 */
#include "SonbrixKit/core/foundation/SBReachability.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

using platform::foundation::NotificationCenter;
using platform::net::Reachability;

class SBReachabilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda reads the member when it is called, so assigning to flags is enough to change the
    // route.
    Reachability::setFlagSource([this](const QHostAddress&) { return flags; });
  }
  void TearDown() override { Reachability::setFlagSource(nullptr); }

  std::optional<Reachability::Flags> flags = Reachability::Reachable;
};

TEST_F(SBReachabilityTest, ARouteChangePostsTheLibrarysNotificationUntilStopped) {
  auto monitor = SBReachability::reachabilityForInternetConnection();
  ASSERT_TRUE(monitor);
  std::vector<const void*> senders;
  auto observation = NotificationCenter::defaultCenter().addObserver(
      "com.sonbrix.sbSonbrixkReachabilityChangedNotification", monitor.get(), nullptr,
      [&](const platform::foundation::Notification& notice) { senders.push_back(notice.sender); });
  monitor->startNotifer();
  Reachability::pollScheduled();
  // Starting may itself post, so only the growth after this point is checked.
  const size_t before = senders.size();

  flags = Reachability::Reachable | Reachability::ConnectionRequired | Reachability::IsWWAN;
  Reachability::pollScheduled();

  ASSERT_EQ(senders.size(), before + 1);
  EXPECT_EQ(senders.back(), monitor.get());
  EXPECT_EQ(monitor->currentReachabilityStatus(), SBReachability::NetworkStatus::ReachableViaCellular);
  EXPECT_TRUE(monitor->reachable());

  monitor->stopNotifer();
  // A stopped monitor posts nothing more, yet its status still follows the flags when asked.
  flags = std::nullopt;
  Reachability::pollScheduled();
  EXPECT_EQ(senders.size(), before + 1);
  EXPECT_EQ(monitor->currentReachabilityStatus(), SBReachability::NetworkStatus::NotReachable);
  EXPECT_FALSE(monitor->reachable());
}

}  // namespace
