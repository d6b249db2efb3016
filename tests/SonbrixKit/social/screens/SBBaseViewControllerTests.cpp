/*
 * Exercises the behaviour that screens inherit from the base controller: reporting an outcome
 * through a signal, receiving keyboard and application notices, and choosing bar and orientation
 * defaults. Outcomes and notices are delivered synchronously, so the checks follow each call
 * directly without running a queue. The notification centre and the main device screen are shared
 * by the whole process, so a test that changes the device puts it back.
 */
#include "SonbrixKit/social/screens/SBBaseViewController.h"

#include "SonbrixKit/core/foundation/SBErrorDomain.h"

#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/Keyboard.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/views/DeviceScreen.h"
#include "tests/platform/reactive/EventRecorder.h"

#include <gtest/gtest.h>

using platform::foundation::NotificationCenter;
using platform::ui::Application;
using reactivetest::EventRecorder;

namespace {
// Counts the application notices that reach its hooks.
struct CountingScreen : SBBaseViewController {
  void sbApplicationDidBecomeActive(const Notification&) override { ++active; }
  void sbApplicationDidEnterBackground(const Notification&) override { ++background; }
  int active = 0;
  int background = 0;
};
}  // namespace

// An outcome always ends the signal. A result arrives as one value followed by completion, while
// an error or a cancellation arrives as an error with no value.
TEST(BaseViewControllerTest, ResultSignalSendsTheFirstOutcomeAfterSubscription) {
  SBBaseViewController screen;
  screen.didFinishWithResult("too early");
  EventRecorder result;
  result.record(screen.resultSignal());
  EXPECT_FALSE(result.finished()) << "outcomes before the subscription are not seen";

  screen.didFinishWithResult("posted");
  // By now the signal has completed with "posted", so this second outcome must change nothing in
  // the recorder.
  screen.didFinishWithError(platform::foundation::Error::make("test", 2, "late"));
  EXPECT_EQ(result.values(), reactivetest::list({"posted"}));
  EXPECT_TRUE(result.completed());
  EXPECT_FALSE(result.error().has_value());

  EventRecorder failure;
  // Asking again after an outcome gives a signal that waits for the next one. It does not replay
  // "posted", as the empty value list below shows.
  failure.record(screen.resultSignal());
  screen.didFinishWithError(platform::foundation::Error::make("test", 2, "refused"));
  ASSERT_TRUE(failure.error().has_value());
  EXPECT_EQ(failure.error()->code, 2);
  EXPECT_TRUE(failure.values().isEmpty());

  EventRecorder cancelled;
  cancelled.record(screen.resultSignal());
  screen.didCancel();
  ASSERT_TRUE(cancelled.error().has_value());
  // Cancelling travels as an error too, so a subscriber needs this test to tell it from a real
  // failure.
  EXPECT_TRUE(SBErrorDomain::wasCanceled(*cancelled.error()));
}

TEST(BaseViewControllerTest, KeyboardAndApplicationNoticesReachOnlyTheRegisteredHooks) {
  CountingScreen screen;
  auto& center = NotificationCenter::defaultCenter();
  screen.registerForKeyboardNotifications();
  center.post(platform::ui::Keyboard::willShowNotification);
  EXPECT_TRUE(screen.keyboardShown());
  center.post(platform::ui::Keyboard::willHideNotification);
  EXPECT_FALSE(screen.keyboardShown());
  screen.unRegisterForKeyboardNotifications();
  // The hide notice left the flag false, so a show notice that still got through would turn it
  // true and be caught.
  center.post(platform::ui::Keyboard::willShowNotification);
  EXPECT_FALSE(screen.keyboardShown());

  // Both notices are registered before one is removed, so the counts of 0 and 1 show that the two
  // registrations are independent.
  screen.registerForAppActiveNotification();
  screen.registerForAppBackgroundNotification();
  screen.unRegisterForAppActiveNotification();
  center.post(Application::didBecomeActiveNotification);
  center.post(Application::didEnterBackgroundNotification);
  EXPECT_EQ(screen.active, 0);
  EXPECT_EQ(screen.background, 1) << "unregistering one notice leaves the others";
}

TEST(BaseViewControllerTest, PushedScreensShowABackArrowOnlyAndPhonesStayUpright) {
  SBBaseViewController screen;
  ASSERT_TRUE(screen.navigationItem().backBarButtonItem());
  // The title is a single space, not an empty string, which leaves the arrow without visible
  // words.
  EXPECT_EQ(screen.navigationItem().backBarButtonItem()->title(), " ");
  EXPECT_EQ(screen.preferredStatusBarStyle(), platform::ui::StatusBarStyle::LightContent);

  // This relies on the default main screen being a phone.
  EXPECT_EQ(screen.supportedInterfaceOrientations(), unsigned(platform::ui::OrientationPortrait));
  platform::ui::DeviceScreen pad;
  pad.padIdiom = true;
  // The same controller gives a different answer after this call, so the device is looked up on
  // each query and not stored at construction.
  platform::ui::DeviceScreen::setMain(pad);
  EXPECT_EQ(screen.supportedInterfaceOrientations(),
            unsigned(platform::ui::OrientationPortrait | platform::ui::OrientationPortraitUpsideDown |
                     platform::ui::OrientationLandscapeLeft | platform::ui::OrientationLandscapeRight));
  // Restores the default device for later tests. The only fatal assertion comes before the change,
  // so a failed check cannot skip this line.
  platform::ui::DeviceScreen::setMain({});
}
