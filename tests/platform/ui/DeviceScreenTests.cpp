/*
 * Checks how a phone's screen is sorted into size groups from its size in points, scale, native
 * scale, native pixels and whether it is a pad. One table of screens runs through four yes-or-no
 * questions.
 */
#include "platform/ui/views/DeviceScreen.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::DeviceScreen;

TEST(DeviceScreenTest, ClassifiesPhoneScreensWhateverTheOrientation) {
  struct Case {
    const char* what;
    DeviceScreen screen;
    // The expected answers, in the order they are checked below. No row expects more than one of
    // them to be true.
    bool wide, large, plus, tall480;
  };
  // Several rows differ from a neighbour in one respect to pin down a limit: 320x568 is wide at
  // scale 2 but not at 1, native 1082x2338 is wide while 1083x2340 is not, and 320x480 at scale 2
  // loses its match once marked as a pad.
  const Case cases[] = {
      {"320x568@2", {{320, 568}, 2, 2, {640, 1136}, false}, true, false, false, false},
      {"320x568@1", {{320, 568}, 1, 1, {320, 568}, false}, false, false, false, false},
      {"320x480@2", {{320, 480}, 2, 2, {640, 960}, false}, false, false, false, true},
      {"480x320@2 turned", {{480, 320}, 2, 2, {960, 640}, false}, false, false, false, true},
      {"320x480@1", {{320, 480}, 1, 1, {320, 480}, false}, false, false, false, false},
      {"375x667@2", {{375, 667}, 2, 2, {750, 1334}, false}, false, true, false, false},
      {"375x812@3", {{375, 812}, 3, 3, {1125, 2436}, false}, false, true, false, false},
      {"812x375@3 turned", {{812, 375}, 3, 3, {2436, 1125}, false}, false, true, false, false},
      {"414x896@3", {{414, 896}, 3, 3, {1242, 2688}, false}, false, false, true, false},
      {"414x736 native scale 1", {{414, 736}, 3, 1, {1242, 2208}, false}, false, false, false, false},
      {"native 1082x2338", {{360, 780}, 3, 3, {1082, 2338}, false}, true, false, false, false},
      {"native 1083x2340", {{361, 780}, 3, 3, {1083, 2340}, false}, false, false, false, false},
      {"native 1170 short side", {{391, 844}, 3, 3, {1171, 2532}, false}, false, true, false, false},
      {"native 1284 short side", {{427, 926}, 3, 3, {1284, 2778}, false}, false, false, true, false},
      {"pad 375x568", {{375, 568}, 2, 2, {1668, 2388}, true}, false, false, false, false},
      {"pad 320x480", {{320, 480}, 2, 2, {640, 960}, true}, false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.screen.isWideScreen(), c.wide) << c.what;
    EXPECT_EQ(c.screen.isWideScreenLarge(), c.large) << c.what;
    EXPECT_EQ(c.screen.isWideScreenPlus(), c.plus) << c.what;
    EXPECT_EQ(c.screen.isTall480(), c.tall480) << c.what;
  }
}

}  // namespace
