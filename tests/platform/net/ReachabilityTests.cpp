/*
 * Replaces the source of the network flags with a value the test controls, then polls by hand to
 * see when a monitor calls back. A second test uses the system's own answer for a null address and
 * for loopback.
 */
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

using platform::net::Reachability;

namespace {
class ReachabilityTest : public ::testing::Test {
 protected:
  std::optional<Reachability::Flags> current = 0;
  void SetUp() override {
    Reachability::setFlagSource([this](const QHostAddress&) { return current; });
  }
  // The source is shared and captures this fixture, so it must be taken out before the fixture is
  // destroyed.
  void TearDown() override { Reachability::setFlagSource({}); }
};
}  // namespace

TEST_F(ReachabilityTest, CallsBackOnlyWhenTheFlagsChange) {
  auto monitor = Reachability::withAddress(QHostAddress(QHostAddress::AnyIPv4));
  ASSERT_TRUE(monitor);
  EXPECT_FALSE(monitor->scheduleOnMainLoop());  // nothing to call
  std::vector<Reachability::Flags> seen;
  monitor->setCallback([&](Reachability::Flags flags) { seen.push_back(flags); });
  ASSERT_TRUE(monitor->scheduleOnMainLoop());
  monitor->poll();
  current = Reachability::Reachable | Reachability::IsWWAN;
  monitor->poll();
  monitor->poll();
  current = std::nullopt;  // unreadable flags read as none
  monitor->poll();
  // Four polls give two calls: the first still finds the initial 0 and the third repeats the
  // second.
  EXPECT_EQ(seen, (std::vector<Reachability::Flags>{Reachability::Reachable | Reachability::IsWWAN, 0}));
  monitor->unschedule();
  EXPECT_FALSE(monitor->isScheduled());
}

TEST(ReachabilitySystem, NoMonitorForANullAddressAndLoopbackIsAlwaysReachable) {
  EXPECT_EQ(Reachability::withAddress(QHostAddress()), nullptr);
  EXPECT_EQ(Reachability::systemFlags(QHostAddress(QHostAddress::LocalHost)), Reachability::Reachable);
}
