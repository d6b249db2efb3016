// The studio after the social half, as a person walks it: the Feed and Discover tabs
// against the service's HTTPS stand-in, whose pictures come from outside and are
// decoded under their own bounds, then a take recorded and accepted in the studio,
// whose own pictures nothing decoded before may refuse.
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "platform/ui/views/ImageView.h"
#include "tests/app/StudioRoadTest.h"
#include "tests/support/SonbrixStandIn.h"

namespace {

using roadtest::SBVocalyneStudioRoadTest;

class SBVocalyneAfterTheServiceRoadTest : public SBVocalyneStudioRoadTest {
 protected:
  void SetUp() override {
    for (const auto& [name, value] : environment) qputenv(name.constData(), value);
    ASSERT_NO_FATAL_FAILURE(SBVocalyneStudioRoadTest::SetUp());
  }
  void TearDown() override {
    SBVocalyneStudioRoadTest::TearDown();
    SBScreenTable::shared().reset();
    for (const auto& each : environment) qunsetenv(each.first.constData());
  }

  // How many pictures from the stand-in the window shows: its pictures are 96 pixels square.
  int servicePicturesShown() {
    window->layoutIfNeeded();
    return int(driver
                   .findAll([&](const View& view) {
                     const auto* picture = dynamic_cast<const ImageView*>(&view);
                     return picture && picture->image().size() == QSize(96, 96) && driver.isVisible(view);
                   })
                   .size());
  }

  testsupport::SonbrixStandIn standIn;
  const testsupport::SonbrixStandIn::Environment environment = standIn.configuration(home.path() + "/pinned");
};

TEST_F(SBVocalyneAfterTheServiceRoadTest, ATakeAcceptedAfterTheFeedAndDiscoverShowsItsPictureInItsCell) {
  // A desktop's project, as the program makes it: 1280 pixels square, on the faster
  // record path, whose poster alone needs 6.5 MB.
  QXDevice::deviceSingleton().setPhysicalMem(8192);
  SBVocalyneSettings::sharedSettings().setRatioType(0);
  SBVocalyneSettings::sharedSettings().setUseFasterRecordPath(true);
  ASSERT_TRUE(driver.tap(QStringLiteral("Close Menu")));
  ASSERT_TRUE(settleUntil([&] { return !window->rootViewController()->presentedViewController(); }));
  for (const char* tab : {"Feed", "Discover"}) {
    ASSERT_TRUE(driver.tap(QString::fromLatin1(tab))) << tab;
    EXPECT_TRUE(settleUntil([&] { return servicePicturesShown() > 0; }, testsupport::patientWaitSeconds))
        << "the pictures of " << tab;
  }

  ASSERT_TRUE(driver.tap(SBSonbrixTabBarController::makePlaceHolderIdentifier));
  ASSERT_TRUE(settleUntil(
      [&] { return dynamic_cast<NavigationController*>(window->rootViewController()->presentedViewController()); }));
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_NO_FATAL_FAILURE(recordTake(0, roadtest::studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(acceptTake());
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset()->dimension(), QSizeF(1280, 1280));
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset()->posterImage().bitmap().size(), QSize(1280, 1280));
  EXPECT_TRUE(apptest::showsTheCamera(driver.screenshot(), cellOnScreen(0))) << "the take's picture in its cell";
}

}  // namespace
