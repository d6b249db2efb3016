// Screenshots of the first start's onboarding in a real window: its three pages and
// the notification question after a sign-in. Not a test: run it through scripts/shots.
#include "SonbrixKit/account/SBSonbrixLoginResult.h"
#include "app/SBAppHostServices.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "studio/start/SBOnboardPageViewController.h"
#include "tests/shots/ShotFile.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// Presents the onboarding controller over an empty root controller in a shown window, then moves
// it through its states by calling it directly and saves a picture after each step. The one test
// relies on that sequence, since every shot continues from the state the last one left. TearDown
// closes the host window before it clears the shared hooks and application state.
class OnboardingShots : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    SBAppHostServices::install();
    window->setRootViewController(std::make_shared<platform::ui::ViewController>());
    window->makeKeyAndVisible();
    showOnDisplay(host, window);
    window->rootViewController()->present(onboarding, false);
  }
  void TearDown() override {
    // A skipped test also comes through here, with no host made; resetting the empty pointer does
    // nothing.
    host.reset();
    SBHostServices::install({});
    platform::ui::Application::resetShared();
  }
  void shoot(const QString& name) { saveSettledShot(driver, *window, *host, name); }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<SBOnboardPageViewController> onboarding = SBOnboardPageViewController::create();
  // Declared after the window because its initialiser dereferences it.
  platform::ui::TestDriver driver{*window};
  std::unique_ptr<platform::ui::WindowHost> host;
};

TEST_F(OnboardingShots, ThePagesAndTheNotificationQuestion) {
  shoot(QStringLiteral("onboarding-1-welcome"));
  onboarding->scrollToPageAtIndex(1);
  shoot(QStringLiteral("onboarding-2-sign-up"));
  onboarding->scrollToPageAtIndex(SBOnboardPageViewController::signInPage);
  shoot(QStringLiteral("onboarding-3-sign-in"));
  // The result is handed over as if a sign-in had just succeeded, so no account service takes
  // part.
  onboarding->didFinishSignIn({false, true, true, QStringLiteral("anna"), QStringLiteral("U1")});
  shoot(QStringLiteral("onboarding-4-notifications"));
}

}  // namespace
