/*
 * Checks the free functions that put messages, errors and other screens over a view controller.
 * The fixture shows one named root screen in a key window, and the test driver waits for, finds
 * and taps what appears in that window. A message is shown only on subscription and its signal
 * lasts until the button is tapped, whereas an error is on screen as soon as its function returns.
 */
#include "SonbrixKit/social/screens/SBViewControllerExtensions.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/social/viewmodels/StandInScreens.h"
#include "tests/platform/reactive/EventRecorder.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::AlertController;
using platform::ui::ViewController;

class SBViewControllerExtensionsTest : public ::testing::Test {
 protected:
  SBViewControllerExtensionsTest() {
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }

  // Gives null both when nothing is presented and when something other than an alert is, so
  // waiting on it waits for an alert in particular.
  AlertController* shownAlert() const { return dynamic_cast<AlertController*>(root->presentedViewController()); }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<ViewController> root = std::make_shared<standins::NamedScreen>("Root", nullptr);
  // Declared after window because its initializer dereferences it; members are initialized in the
  // order of their declaration.
  platform::ui::TestDriver driver{*window};
};

}  // namespace

TEST_F(SBViewControllerExtensionsTest, AMessageShowsWhenSubscribedAndItsOKButtonSendsYesAndCompletes) {
  const platform::reactive::Signal message = sb_presentMessage(root, "Your post is live", "Posted");
  // Making the signal must have no effect on screen; the alert belongs to the subscription made
  // below.
  EXPECT_FALSE(root->presentedViewController());

  reactivetest::EventRecorder recorder;
  recorder.record(message);
  ASSERT_TRUE(driver.waitFor([this] { return shownAlert() != nullptr; }));
  driver.finishAnimations();
  EXPECT_EQ(shownAlert()->title(), "Posted");
  EXPECT_EQ(shownAlert()->message(), "Your post is live");
  ASSERT_EQ(shownAlert()->actions().size(), 1u);
  // The signal stays open for as long as the alert is up. Tapping OK is what sends true and
  // completes it.
  EXPECT_FALSE(recorder.finished());

  ASSERT_TRUE(driver.tap("OK"));
  ASSERT_TRUE(driver.waitFor([&recorder] { return recorder.completed(); }));
  EXPECT_EQ(recorder.values(), QVariantList{true});
}

TEST_F(SBViewControllerExtensionsTest, AnErrorShowsItsDescriptionUnderErrorAtOnce) {
  sb_presentError(root, platform::foundation::Error::make("com.sonbrix", 1, "The post could not be found"));
  // There is no waiting here: the alert has to be in place when sb_presentError returns.
  ASSERT_TRUE(shownAlert());
  EXPECT_EQ(shownAlert()->title(), "Error");
  EXPECT_EQ(shownAlert()->message(), "The post could not be found");
}

TEST_F(SBViewControllerExtensionsTest, PresentingAndDismissingCompleteWhenDoneAndAGonePresenterOnlyCompletes) {
  auto screen = std::make_shared<standins::NamedScreen>("Sheet", nullptr);
  reactivetest::EventRecorder presented;
  presented.record(sb_signalPresentViewController(root, screen, true));
  ASSERT_TRUE(driver.waitFor([&presented] { return presented.completed(); }));
  EXPECT_EQ(root->presentedViewController(), screen.get());

  reactivetest::EventRecorder dismissed;
  dismissed.record(sb_signalDismissViewController(root, true));
  ASSERT_TRUE(driver.waitFor([&dismissed] { return dismissed.completed(); }));
  EXPECT_FALSE(root->presentedViewController());

  // The only owner is a temporary, so the weak pointer has expired by the end of this statement.
  // Presenting from it must complete and show nothing, so that a caller does not wait for a screen
  // that is gone.
  std::weak_ptr<ViewController> gone = std::make_shared<standins::NamedScreen>("Gone", nullptr);
  reactivetest::EventRecorder orphan;
  orphan.record(sb_signalPresentViewController(gone, screen, false));
  ASSERT_TRUE(driver.waitFor([&orphan] { return orphan.completed(); }));
  EXPECT_FALSE(root->presentedViewController());
}
