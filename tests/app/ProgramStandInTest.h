#pragma once

// The program's own wiring against the service's local stand-in (its fixture records
// under tests/support/standin), with a window the desktop's mouse drives: the fixture
// of the social road tests. Anna signs in with any password.
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/radio/SBRadioFeature.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "app/SBAppHostServices.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/RunLoop.h"
#include "tests/support/SonbrixStandIn.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace standintest {

// The radio of a fresh process, turned on and past its first-run cards.
inline void resetRadioPastOnboarding() {
  SBRadioFeature::resetRadioPlayer();
  auto& settings = SBSettings::sharedInstance();
  settings.setDisplayStreaming(true);
  settings.setDidShowStreamOnboard(true);
  settings.setDidShowStreamPlaylistOnboard(true);
}

class ProgramStandInTest : public testsupport::TemporaryHomeTest {
 protected:
  ProgramStandInTest() {
    for (const auto& [name, value] : environment) qputenv(name.constData(), value);
    SBAppHostServices::install();
  }
  ~ProgramStandInTest() override {
    testsupport::runLoopFor(0.1);
    for (const auto& each : environment) qunsetenv(each.first.constData());
    SBScreenTable::shared().reset();
    SBHostServices::install({});
    platform::ui::Application::resetShared();
  }

  // As anna, or the sample user with that address.
  void signIn(const QString& email = QStringLiteral("anna@example.com")) {
    reactivetest::EventRecorder signedIn;
    signedIn.record(SBSession::sharedInstance()->loginWithEmail(email, "any password"));
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return signedIn.finished(); }));
    ASSERT_FALSE(signedIn.error()) << signedIn.error()->description().toStdString();
    ASSERT_TRUE(testsupport::runLoopUntil([] { return SBSession::sharedInstance()->userIsRegisterd(); }));
  }
  // How many `method` requests to `path` the stand-in received.
  int requests(const QString& method, const QString& path) {
    int count = 0;
    for (const auto& request : standIn.server().requests()) count += request.method == method && request.path == path;
    return count;
  }

  // Signs in, shows the social root the program makes in the window as `root`, and
  // taps its radio button; false when the button never showed.
  bool tapRadioSignedIn(std::shared_ptr<SBSonbrixTabBarController>& root) {
    signIn();
    root = SBSonbrixTabBarController::create(SBSessionModel::create(SBSession::sharedInstance()->registry()));
    window->setRootViewController(root);
    window->layoutIfNeeded();
    return driver.waitFor([&] { return driver.find("Radio") != nullptr; }) && driver.tap("Radio");
  }
  // With VOCALYNE_SHOTS_DIR set, what the window shows, as "<name>.png" there.
  void shot(const QString& name) {
    const QString folder = qEnvironmentVariable("VOCALYNE_SHOTS_DIR");
    if (folder.isEmpty()) return;
    testsupport::runLoopFor(0.5);
    driver.finishAnimations();
    window->layoutIfNeeded();
    EXPECT_TRUE(driver.saveScreenshot(folder + "/" + name + ".png"));
  }

  testsupport::SonbrixStandIn standIn;
  const testsupport::SonbrixStandIn::Environment environment = standIn.configuration(home.path() + "/pinned");
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  platform::ui::TestDriver driver{*window};
};

}  // namespace standintest
