/*
 * Maps combinations of reachability flags to a status number through networkStatusForFlags and
 * compares each with a table of expected values.
 */
#include "platform/net/Reachability.h"
#include "studio/common/SBNetworkReachability.h"

#include <gtest/gtest.h>

#include <cstdint>

using platform::net::Reachability;

TEST(SBNetworkReachabilityFlags, StatusFollowsTheReachabilityFlags) {
  using R = Reachability;
  // IsWWAN counts only together with Reachable; ConnectionRequired brings the status down to 0,
  // but adding ConnectionOnTraffic restores 1.
  const struct {
    std::uint32_t flags;
    int status;
  } cases[] = {
      {R::Reachable | R::IsWWAN, 2},
      {R::Reachable, 1},
      {R::Reachable | R::ConnectionRequired, 0},
      {R::Reachable | R::ConnectionRequired | R::ConnectionOnTraffic, 1},
      {R::Reachable | R::ConnectionRequired | R::ConnectionOnDemand | R::InterventionRequired, 0},
      {R::IsWWAN, 0},
      {0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(SBNetworkReachability::networkStatusForFlags(c.flags)), c.status) << c.flags;
  }
}
