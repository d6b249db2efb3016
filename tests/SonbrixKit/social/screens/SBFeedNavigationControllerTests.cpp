/*
 * Checks how the feed's navigation controller picks its orientations and styles its bar. On a
 * phone it passes the question on to a visible screen derived from the library's base controller;
 * otherwise it keeps the answer of a plain navigation controller. The device is process-wide
 * state, set for each case and reset by the fixture.
 */
#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "SonbrixKit/social/screens/SBFeedNavigationController.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/Label.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class FeedNavigationControllerTest : public ::testing::Test {
 protected:
  // Runs even when a test fails midway, so a tablet setting cannot leak into the next test.
  ~FeedNavigationControllerTest() override { DeviceScreen::setMain({}); }
};

TEST_F(FeedNavigationControllerTest, OnAPhoneTheVisibleLibraryScreenDecidesTheOrientations) {
  // Taken from a plain controller before any case changes the device, so the table does not
  // hard-code the platform's default mask.
  const unsigned standard = NavigationController().supportedInterfaceOrientations();
  const struct {
    bool tablet;
    bool libraryScreen;
    unsigned expected;
  } cases[] = {
      {false, true, OrientationPortrait},  // the library screen's own answer on a phone
      {false, false, standard},
      {true, true, standard},  // a tablet never asks the screen
  };
  for (const auto& c : cases) {
    DeviceScreen screen;
    screen.padIdiom = c.tablet;
    DeviceScreen::setMain(screen);
    std::shared_ptr<ViewController> top =
        c.libraryScreen ? std::make_shared<SBBaseViewController>() : std::make_shared<ViewController>();
    const SBFeedNavigationController navigation(top);
    EXPECT_EQ(navigation.supportedInterfaceOrientations(), c.expected) << c.tablet << c.libraryScreen;
  }
}

TEST_F(FeedNavigationControllerTest, TheBarIsOpaqueWhiteWithDarkTitlesAndTheStatusBarFollowsItsStyle) {
  SBFeedNavigationController navigation(std::make_shared<ViewController>());
  EXPECT_FALSE(navigation.navigationBar().style().translucent);
  EXPECT_EQ(navigation.navigationBar().style().barTintColor, QColor(Qt::white));
  EXPECT_EQ(navigation.navigationBar().titleLabel().textColor(), sbFeedVeryDarkTextColor());
  EXPECT_EQ(navigation.preferredStatusBarStyle(), StatusBarStyle::Default);
  // The style is changed in place on the live bar. The next query already sees it, and a black bar
  // calls for light status text.
  navigation.navigationBar().style().kind = BarStyle::Kind::Black;
  EXPECT_EQ(navigation.preferredStatusBarStyle(), StatusBarStyle::LightContent);
}

}  // namespace
