#include "platform/capture/CaptureDevices.h"
#include "platform/ui/views/Window.h"
#include "studio/common/QXDevice.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void TearDown() override { QXDevice::setMainScreen({}); }
};

TEST(QXDeviceVersionTest, ReadsMajorAndMinorNumbers) {
  struct Case {
    const char* text;
    quint64 major, minor;
  };
  const Case cases[] = {{"17.4.1", 17, 4}, {"18", 18, 0},  {"24.04", 24, 4},
                        {"12.x", 12, 0},   {"beta", 0, 0}, {"", 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(QXDevice::majorVersionOf(c.text), c.major) << c.text;
    EXPECT_EQ(QXDevice::minorVersionOf(c.text), c.minor) << c.text;
  }
  EXPECT_TRUE(QXDevice::isOSVersionNewer("0.1"));
  EXPECT_FALSE(QXDevice::isOSVersionNewer("9999"));
}

TEST(QXDeviceVersionTest, KnowsOnlyTheLegacyGenerations) {
  EXPECT_EQ(QXDevice::generationOf("iPhone1,1"), 1);
  EXPECT_EQ(QXDevice::generationOf("iPod1,1"), 1);
  EXPECT_EQ(QXDevice::generationOf("iPod2,1"), 2);
  EXPECT_EQ(QXDevice::generationOf("iPhone1,2"), 3);
  EXPECT_EQ(QXDevice::generationOf("iPhone12,1"), 0);
  EXPECT_EQ(QXDevice::generationOf("x86_64"), 0);
}

TEST(QXDeviceSurveyTest, DescribesThisMachine) {
  // Orientation stores before the survey have nowhere to go.
  QXDevice::setSharedOrientation(QXDevice::LandscapeRight);
  EXPECT_EQ(QXDevice::sharedOrientation(), 0);

  const QXDevice& device = QXDevice::deviceSingleton();
  EXPECT_EQ(device.cpuCount(), sysconf(_SC_NPROCESSORS_ONLN));
  EXPECT_EQ(device.physicalMem(), qint64(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE) / 1'048'576);
  EXPECT_EQ(device.is64Bit(), sizeof(void*) == 8);
  EXPECT_FALSE(device.type().isEmpty());
  EXPECT_EQ(device.type(), QXDevice::deviceTypeVersion());
  EXPECT_EQ(device.version(), 0);
  EXPECT_TRUE(device.iPhone());
  EXPECT_FALSE(device.iPad());
  EXPECT_FALSE(device.osVersion().isEmpty());
  const auto cameras = platform::capture::CaptureDevices::cameras();
  EXPECT_EQ(device.frontCamera(), std::any_of(cameras.begin(), cameras.end(), [](const auto& camera) {
              return camera.position != platform::capture::CameraPosition::Back;
            }));

  EXPECT_TRUE(QXDevice::isIphone(QXDevice::anyGeneration));
  EXPECT_TRUE(QXDevice::isIphone(0));
  EXPECT_FALSE(QXDevice::isIphone(3));
  EXPECT_FALSE(QXDevice::isIpad(QXDevice::anyGeneration));

  QXDevice::setSharedOrientation(QXDevice::LandscapeRight);
  EXPECT_TRUE(QXDevice::isLandscape());
  EXPECT_TRUE(QXDevice::isLandscapeRight());
  EXPECT_FALSE(QXDevice::isPortrait());
}

TEST(QXDeviceSurveyTest, KeepsTheBackgroundFlag) {
  EXPECT_FALSE(QXDevice::isBackgrounded());
  QXDevice::setIsBackgrounded(true);
  EXPECT_TRUE(QXDevice::isBackgrounded());
  QXDevice::setIsBackgrounded(false);
}

TEST_F(ScreenTest, ClassifiesScreensWhateverTheOrientation) {
  struct Case {
    const char* what;
    QXDevice::Screen screen;
    bool wide, large, plus;
  };
  const Case cases[] = {
      {"320x568@2", {{320, 568}, 2, 2, {640, 1136}, false}, true, false, false},
      {"320x568@1", {{320, 568}, 1, 1, {320, 568}, false}, false, false, false},
      {"375x812@3", {{375, 812}, 3, 3, {1125, 2436}, false}, false, true, false},
      {"812x375@3 turned", {{812, 375}, 3, 3, {2436, 1125}, false}, false, true, false},
      {"414x896@3", {{414, 896}, 3, 3, {1242, 2688}, false}, false, false, true},
      {"native 1082x2338", {{360, 780}, 3, 3, {1082, 2338}, false}, true, false, false},
      {"native 1083x2340", {{361, 780}, 3, 3, {1083, 2340}, false}, false, false, false},
      {"native 1170 short side", {{391, 844}, 3, 3, {1171, 2532}, false}, false, true, false},
      {"native 1284 short side", {{427, 926}, 3, 3, {1284, 2778}, false}, false, false, true},
      {"pad", {{375, 568}, 2, 2, {1668, 2388}, true}, false, false, false},
  };
  for (const auto& c : cases) {
    QXDevice::setMainScreen(c.screen);
    EXPECT_EQ(QXDevice::isWideScreenDevice(), c.wide) << c.what;
    EXPECT_EQ(QXDevice::isWideScreenDeviceLarge(), c.large) << c.what;
    EXPECT_EQ(QXDevice::isWideScreenDevicePlus(), c.plus) << c.what;
  }
}

}  // namespace

namespace {

TEST_F(ScreenTest, TheScreenComesFromTheWindow) {
  platform::ui::Window pad(QRectF(0, 0, 768, 1024));
  pad.setTraitCollection(platform::ui::TraitCollection::pad());
  QXDevice::setMainScreen(QXDevice::screenOfWindow(pad));
  const QXDevice::Screen screen = QXDevice::mainScreen();
  EXPECT_EQ(screen.bounds, QSizeF(768, 1024));
  EXPECT_EQ(screen.scale, 2);
  EXPECT_EQ(screen.nativeBounds, QSizeF(1536, 2048));
  EXPECT_TRUE(screen.padIdiom);
  EXPECT_FALSE(QXDevice::screenOfWindow(platform::ui::Window()).padIdiom);
}

}  // namespace
