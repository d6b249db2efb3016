/*
 * Checks the object that owns a social network's navigation flow: how the flow is styled,
 * presented, pushed onto, popped, dismissed and closed, and how two commands are folded into one
 * result. The fixture builds a real window with a tab bar, and setUp prepares the flow for a phone
 * or a tablet before a test touches it. Presentation passes through the main queue, so the tests
 * run the loop until a condition holds or a signal completes. The last test needs no flow, because
 * it calls a static function only.
 */
#include "SonbrixKit/social/screens/SBSocialApplication.h"

#include "platform/reactive/Subject.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/Font.h"
#include "platform/ui/views/Window.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

using platform::reactive::Command;
using platform::reactive::Signal;
using platform::reactive::Subject;
using platform::ui::ModalPresentationStyle;
using platform::ui::NavigationController;
using platform::ui::ViewController;
using reactivetest::EventRecorder;

namespace {
// A window whose root is a tab bar over one navigation stack, and an outside
// network's application object.
class SocialApplicationTest : public ::testing::Test {
 protected:
  SocialApplicationTest() {
    tabs->setViewControllers({tab});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
  }

  // The main screen is global state, so it is put back to its default here; otherwise a tablet
  // chosen by one test would still be in force in the next.
  ~SocialApplicationTest() override { platform::ui::DeviceScreen::setMain({}); }

  // The device is chosen before setupView runs, so that the flow is built for it: a form sheet on
  // a tablet, the current context on a phone.
  void setUp(bool tablet = false) {
    platform::ui::DeviceScreen screen;
    screen.padIdiom = tablet;
    platform::ui::DeviceScreen::setMain(screen);
    application->setupView(platform::ui::Font::systemFont(17), Qt::darkGreen, Qt::white);
  }

  // Subscribes to the signal and runs the loop until it completes. The result is false if
  // completion does not come within patientWaitSeconds, so a signal that hangs fails the test
  // instead of blocking it.
  static bool finishes(const Signal& signal) {
    EventRecorder events;
    events.record(signal);
    return testsupport::runLoopUntil([&] { return events.completed(); }, testsupport::patientWaitSeconds);
  }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<NavigationController> tab =
      std::make_shared<NavigationController>(std::make_shared<ViewController>());
  std::shared_ptr<platform::ui::TabBarController> tabs = std::make_shared<platform::ui::TabBarController>();
  std::shared_ptr<SBSocialApplication> application = std::make_shared<SBSocialApplication>();
};
}  // namespace

TEST_F(SocialApplicationTest, SetupMakesAnOpaqueFlowShownAsAFormSheetOnlyOnATablet) {
  // Both passes use the same application object, so the second one also shows that setting up
  // again replaces the phone style with the tablet one.
  for (const bool tablet : {false, true}) {
    setUp(tablet);
    const auto& flow = application->navigationViewController();
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->modalPresentationStyle(),
              tablet ? ModalPresentationStyle::FormSheet : ModalPresentationStyle::CurrentContext);
    EXPECT_FALSE(flow->navigationBar().style().translucent);
    EXPECT_EQ(flow->navigationBar().style().barTintColor, QColor(Qt::darkGreen));
    EXPECT_EQ(flow->navigationBar().titleLabel().textColor(), QColor(Qt::white));
  }
}

TEST_F(SocialApplicationTest, PresentViewShowsTheFlowOverWhatTheTabBarPresentsOnTop) {
  setUp();
  // Something is already presented over the tab bar, so the flow has to land on this sheet and not
  // on the tab bar itself.
  auto sheet = std::make_shared<ViewController>();
  tabs->present(sheet, false);

  application->presentView();
  EXPECT_EQ(sheet->presentedViewController(), nullptr) << "presented before the main queue ran";
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return sheet->presentedViewController(); }));
  EXPECT_EQ(sheet->presentedViewController(), application->navigationViewController().get());

  const auto first = std::make_shared<ViewController>();
  const auto second = std::make_shared<ViewController>();
  // Two screens are pushed so that the pop has a known one to uncover: with first and second on
  // the stack, popping must leave first on top.
  application->pushView(first, false);
  application->pushView(second, false);
  EXPECT_EQ(application->navigationViewController()->topViewController(), second.get());
  ASSERT_TRUE(finishes(application->popViewWaitForComplete()));
  EXPECT_EQ(application->navigationViewController()->topViewController(), first.get());
}

TEST_F(SocialApplicationTest, DismissingAFlowThatIsNotPresentedCompletesAtOnceAndCloseForgetsIt) {
  setUp();
  // The flow is set up but not on screen. The signal still has to complete, or a caller waiting on
  // it would hang, and the flow itself is kept.
  EXPECT_TRUE(finishes(application->dismissModal()));
  EXPECT_TRUE(application->navigationViewController());

  // Presented straight from the tab, without presentView, so the flow is on screen at once and can
  // itself present the next step.
  tab->present(application->navigationViewController(), false);
  const auto loginStep = std::make_shared<ViewController>();
  ASSERT_TRUE(finishes(application->presentModally(loginStep, Qt::black, Qt::red, platform::ui::Font::systemFont(15))));
  // The step is shown inside a navigation controller of its own. The cast gives null for any other
  // kind of controller, which the assertion below catches.
  auto* modal = dynamic_cast<NavigationController*>(application->navigationViewController()->presentedViewController());
  ASSERT_TRUE(modal);
  EXPECT_EQ(modal->topViewController(), loginStep.get());
  EXPECT_FALSE(modal->navigationBar().style().translucent);

  ASSERT_TRUE(finishes(application->closeView()));
  EXPECT_EQ(tabs->presentedViewController(), nullptr);
  // Closing gives up the flow, whereas dismissModal above left it in place.
  EXPECT_FALSE(application->navigationViewController());
}

TEST_F(SocialApplicationTest, ActionDoneTakesTheFirstActionValueOrTheFirstCancelError) {
  // The lambda keeps a copy of this subject, and both copies feed the same signal, so the test can
  // answer the action after it has been executed.
  Subject reply;
  const Command action([reply](const QVariant&) { return reply.signal(); });
  const Command cancel(
      [](const QVariant&) { return Signal::error(platform::foundation::Error::make("test", 1, "no")); });

  EventRecorder succeeded;
  // Recording starts before the command is executed, so that the execution's first value is seen.
  // That value, "token", also completes the result, and "second" is dropped.
  succeeded.record(SBSocialApplication::actionDone(action, cancel));
  action.execute();
  reply.sendNext("token");
  reply.sendNext("second");
  EXPECT_EQ(succeeded.values(), reactivetest::list({"token"}));
  EXPECT_TRUE(succeeded.completed());
  // Ends the first execution, which is still open although its recorder is done, before the same
  // two commands are used again.
  reply.sendCompleted();

  EventRecorder cancelled;
  cancelled.record(SBSocialApplication::actionDone(action, cancel));
  cancel.execute();
  ASSERT_TRUE(cancelled.error().has_value());
  EXPECT_EQ(cancelled.error()->domain, "test");
}
