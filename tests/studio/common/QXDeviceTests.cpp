/*
 * Checks the device description: how version and hardware names are parsed, what the survey of the
 * running machine finds, and how screens are classified. The surveyed device, the background flag
 * and the main screen are static state shared by the whole process. The order of the tests
 * therefore matters, and the flag and the screen are put back after use.
 */
#include "platform/capture/CaptureDevices.h"
#include "platform/ui/views/Window.h"
#include "studio/common/QXDevice.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace {

class ScreenTest : public ::testing::Test {
 protected:
  // The main screen is static, so one left set here would reach later tests.
  void TearDown() override { QXDevice::setMainScreen({}); }
};

TEST(QXDeviceVersionTest, ReadsMajorAndMinorNumbers) {
  struct Case {
    const char* text;
    quint64 major, minor;
  };
  // Parts are read as numbers, so 04 is 4; a part that is absent or not a number counts as 0.
  const Case cases[] = {{"17.4.1", 17, 4}, {"18", 18, 0},  {"24.04", 24, 4},
                        {"12.x", 12, 0},   {"beta", 0, 0}, {"", 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(QXDevice::majorVersionOf(c.text), c.major) << c.text;
    EXPECT_EQ(QXDevice::minorVersionOf(c.text), c.minor) << c.text;
  }
  // True means that the running system is newer than the argument.
  EXPECT_TRUE(QXDevice::isOSVersionNewer("0.1"));
  EXPECT_FALSE(QXDevice::isOSVersionNewer("9999"));
}

TEST(QXDeviceVersionTest, KnowsOnlyTheLegacyGenerations) {
  EXPECT_EQ(QXDevice::generationOf("iPhone1,1"), 1);
  EXPECT_EQ(QXDevice::generationOf("iPod1,1"), 1);
  EXPECT_EQ(QXDevice::generationOf("iPod2,1"), 2);
  // The whole name is looked up, not its digits: iPhone1,2 is generation 3, while iPhone12,1
  // begins with the same characters and is unknown, which gives 0.
  EXPECT_EQ(QXDevice::generationOf("iPhone1,2"), 3);
  EXPECT_EQ(QXDevice::generationOf("iPhone12,1"), 0);
  EXPECT_EQ(QXDevice::generationOf("x86_64"), 0);
}

TEST(QXDeviceSurveyTest, DescribesThisMachine) {
  // Orientation stores before the survey have nowhere to go.
  QXDevice::setSharedOrientation(QXDevice::LandscapeRight);
  EXPECT_EQ(QXDevice::sharedOrientation(), 0);

  // The survey is made on first use, so the check above holds only if nothing earlier in the
  // process has asked for the device.
  const QXDevice& device = QXDevice::deviceSingleton();
  EXPECT_EQ(device.cpuCount(), sysconf(_SC_NPROCESSORS_ONLN));
  // Memory is counted in MiB: 2097152 pages of 4096 bytes give 8192.
  EXPECT_EQ(device.physicalMem(), qint64(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE) / 1'048'576);
  EXPECT_EQ(device.is64Bit(), sizeof(void*) == 8);
  EXPECT_FALSE(device.type().isEmpty());
  EXPECT_EQ(device.type(), QXDevice::deviceTypeVersion());
  EXPECT_EQ(device.version(), 0);
  EXPECT_TRUE(device.iPhone());
  EXPECT_FALSE(device.iPad());
  EXPECT_FALSE(device.osVersion().isEmpty());
  const auto cameras = platform::capture::CaptureDevices::cameras();
  // A camera counts as a front one unless it is marked as facing back.
  EXPECT_EQ(device.frontCamera(), std::any_of(cameras.begin(), cameras.end(), [](const auto& camera) {
              return camera.position != platform::capture::CameraPosition::Back;
            }));

  EXPECT_TRUE(QXDevice::isIphone(QXDevice::anyGeneration));
  // The generation asked for must equal the device's own, here 0, unless anyGeneration is passed.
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

TEST_F(ScreenTest, ClassifiesTheMainScreen) {
  QXDevice::setMainScreen({{812, 375}, 3, 3, {2436, 1125}, false});
  EXPECT_FALSE(QXDevice::isWideScreenDevice());
  EXPECT_TRUE(QXDevice::isWideScreenDeviceLarge());
  EXPECT_FALSE(QXDevice::isWideScreenDevicePlus());
  QXDevice::setMainScreen({{414, 896}, 3, 3, {1242, 2688}, true});
  EXPECT_FALSE(QXDevice::isWideScreenDevicePlus()) << "never on a pad";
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
  // 768 × 1024 points at scale 2 make 1536 × 2048 pixels.
  EXPECT_EQ(screen.nativeBounds, QSizeF(1536, 2048));
  EXPECT_TRUE(screen.padIdiom);
  EXPECT_FALSE(QXDevice::screenOfWindow(platform::ui::Window()).padIdiom);
}

}  // namespace
