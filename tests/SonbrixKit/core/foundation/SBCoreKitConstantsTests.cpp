/*
 * Checks fixed tables and conversions against expected values: aspect ratios, upload status texts,
 * service dates, version numbers and screen classes. The tables include values outside the known
 * range, since those must yield a fallback rather than fail. Only the screen test changes shared
 * state, and it puts the previous main screen back at the end.
 */
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBDevice.h"
#include "platform/ui/views/DeviceScreen.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

TEST(SBCoreKitConstantsTest, AspectRatioTable) {
  const struct {
    int number;
    const char* text;
    // The multiplier is height divided by width: "4:3" gives 3 / 4 = 0.75 and "9:16" gives 16 / 9.
    // Numbers outside the table, here 9 and -1, count as square.
    double multiplier;
  } cases[] = {{0, "1:1", 1},           {1, "1:1", 1},         {2, "4:3", 0.75}, {3, "3:4", 4.0 / 3.0},
               {4, "4:5", 1.25},        {5, "3:2", 2.0 / 3.0}, {6, "2:3", 1.5},  {7, "16:9", 0.5625},
               {8, "9:16", 16.0 / 9.0}, {9, "1:1", 1},         {-1, "1:1", 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(SBCoreKitConstants::stringForAspectRatio(c.number), c.text) << c.number;
    EXPECT_DOUBLE_EQ(SBCoreKitConstants::multiplierForAspectRatio(c.number), c.multiplier) << c.number;
  }
  // Nine numbers share eight texts, because 0 and 1 both read "1:1". An unknown text such as "5:4"
  // maps to 0.
  EXPECT_EQ(SBCoreKitConstants::aspectRatioStringMappings().size(), 8);
  EXPECT_EQ(SBCoreKitConstants::aspectRatioFromString("9:16"), 8);
  EXPECT_EQ(SBCoreKitConstants::aspectRatioFromString("5:4"), 0);
}

TEST(SBCoreKitConstantsTest, UploadStatusTexts) {
  const std::pair<int, QString> cases[] = {
      {0, "Preparing..."}, {1, "Uploading..."}, {2, "Authenticating..."}, {3, ""}, {-1, ""}};
  for (const auto& [status, text] : cases) EXPECT_EQ(SBCoreKitConstants::statusToString(status), text) << status;
}

TEST(SBCoreKitConstantsTest, ServiceDatesReadAndWriteTheSameInstant) {
  const auto& formatter = SBCoreKitConstants::dateFormatter();
  const QDateTime date = formatter.parse("2024-03-09T17:04:05.123+0100");

  ASSERT_TRUE(date.isValid());
  // The text is one hour ahead of UTC, so 17:04:05.123 becomes 16:04:05.123 with its milliseconds
  // kept. Date comparison goes by instant, so the round trip need not keep the offset.
  EXPECT_EQ(date.toUTC(), QDateTime(QDate(2024, 3, 9), QTime(16, 4, 5, 123), Qt::UTC));
  EXPECT_EQ(formatter.parse(formatter.format(date)), date);
}

TEST(SBDeviceTest, VersionComponentsAreZeroWhenAbsent) {
  const struct {
    const char* version;
    quint64 major;
    quint64 minor;
  } cases[] = {{"12", 12, 0}, {"24.04", 24, 4}, {"17.4.1", 17, 4}, {"", 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(SBDevice::versionComponent(c.version, 0), c.major) << c.version;
    EXPECT_EQ(SBDevice::versionComponent(c.version, 1), c.minor) << c.version;
  }
}

TEST(SBDeviceTest, ScreenClassesReadTheMainScreen) {
  using platform::ui::DeviceScreen;
  struct Case {
    const char* what;
    DeviceScreen screen;
    bool wide, large, plus, iPhone4;
  };
  // Each row expects at most one class. The last row has the size of the first but a different
  // final flag, and must not count as the small phone.
  const Case cases[] = {
      {"320x480@2", {{320, 480}, 2, 2, {640, 960}, false}, false, false, false, true},
      {"568x320@2", {{568, 320}, 2, 2, {1136, 640}, false}, true, false, false, false},
      {"390x844@3", {{390, 844}, 3, 3, {1170, 2532}, false}, false, true, false, false},
      {"428x926@3", {{428, 926}, 3, 3, {1284, 2778}, false}, false, false, true, false},
      {"pad 320x480", {{320, 480}, 2, 2, {640, 960}, true}, false, false, false, false},
  };
  // The main screen is shared by the process. The loop uses only non-fatal expectations, so a
  // failed row does not skip the restore below.
  const DeviceScreen before = DeviceScreen::main();
  for (const auto& c : cases) {
    DeviceScreen::setMain(c.screen);
    EXPECT_EQ(SBDevice::isWideScreenDevice(), c.wide) << c.what;
    EXPECT_EQ(SBDevice::isWideScreenDeviceLarge(), c.large) << c.what;
    EXPECT_EQ(SBDevice::isWideScreenDevicePlus(), c.plus) << c.what;
    EXPECT_EQ(SBDevice::isiPhone4(), c.iPhone4) << c.what;
  }
  DeviceScreen::setMain(before);
}

}  // namespace
