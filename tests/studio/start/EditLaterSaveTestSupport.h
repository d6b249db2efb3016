/*
 * Carries an unfinished project from the start menu through rendering and upload, with the share
 * service replaced by a local one. SetUp fills the host hooks with the save feature and a few test
 * answers, then installs them. A test signs in, serves the routes, creates the project, calls
 * saveFromStartMenu() and then runUntilEnded(). The outcome is read from the analytics records,
 * the alert, the top screen and the studioClosed counter.
 */
#pragma once

// Saving the working project for later against the service's stand-in.

#include "platform/services/AnalyticsClient.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/start/SBVocalyneEditLaterSave.h"
#include "studio/start/SBVocalyneMainMenuController.h"
#include "studio/start/SBVocalyneProjectMenuController.h"
#include "tests/SonbrixKit/share/ShareStandIn.h"
#include "tests/studio/render/RenderTestSupport.h"
#include "tests/support/RunLoop.h"

namespace savetest {

// A signed-in user on the service's stand-in, a start menu on a phone window, and an
// unfinished working project whose first cell holds a real one-second take.
class SBVocalyneEditLaterSaveTest : public sonbrixtest::ShareStandInTest {
 protected:
  void SetUp() override {
    QXDevice::deviceSingleton().setPhysicalMem(1024);
    SBAsset::reloadManagedObjectContext();
    platform::ui::Application::resetShared();
    // The client is shared by the process; clearing it lets a test count its own events from zero.
    platform::services::AnalyticsClient::sharedInstance().clearRecords();
    // The session is looked up through the fixture at each call, so one that is set after SetUp is
    // still seen.
    SBVocalyneEditLaterSave::create([this] { return sessionModel; }, *settings)->installInto(hooks);
    hooks.signedInUser = [] { return QStringLiteral("u1"); };
    hooks.progressOverlayView = [] { return std::make_shared<SBVocalyneProgressView>(); };
    // Counts requests to close the studio, so a test can show that cancelling a save leaves it
    // open.
    hooks.closeStudio = [this] { ++studioClosed; };
    // Comes last, once the save feature and the lambdas above have filled hooks.
    SBHostServices::install(hooks);
  }
  void TearDown() override {
    // The hooks capture this fixture, so an empty set takes their place before it goes away.
    SBHostServices::install({});
    platform::ui::Application::resetShared();
    SBAsset::reloadManagedObjectContext();
  }

  void createUnfinishedProject() {
    project = SBVocalyneAsset::vocalyneAssetWithGrid(projecttest::classicGridWithCells(4));
    // Stops before the take is recorded into a null project.
    ASSERT_TRUE(project);
    rendertest::recordEarlierTake(*project, 0, 1, Qt::blue);
    testsupport::runLoopFor(0.05);
  }
  // The start menu on screen, with "Save" answered to the unfinished-project question.
  void saveFromStartMenu() {
    menu = SBVocalyneProjectMenuController::create();
    navigation = std::make_shared<platform::ui::NavigationController>(menu);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    driver.finishAnimations();
    // Raises the question only if a working project exists, so createUnfinishedProject() has to
    // run first; otherwise there is no "Save" to tap.
    menu->didSelectNewVideo();
    driver.finishAnimations();
    ASSERT_TRUE(driver.tap(QStringLiteral("Save")));
    driver.finishAnimations();
  }
  // The stand-in also takes the project's sound file.
  void serveSave() {
    servePostCreation();
    // The v77 in the path has to be the id that the served post creation hands out.
    server.serve("/api/videos/v77/app-data/sound", R"({"appData":{"downloadUrl":"https://cdn.test/v77.sound"}})");
  }
  // Runs until the road is back to idle or on the layout picker.
  void runUntilEnded() {
    // Call it only once the save has started: with neither flag set the condition holds at once
    // and nothing is waited for.
    ASSERT_TRUE(testsupport::runLoopUntil(
        [&] {
          // Finished on every poll, so a step that waits for an animation can go on.
          driver.finishAnimations();
          return !menu->isRendering() && !menu->isUploadingSonbrixPost();
        },
        120));
    testsupport::runLoopFor(0.05);
    driver.finishAnimations();
  }
  // Returns copies in the order of recording, so front() is the earliest and back() the latest.
  std::vector<QVariantMap> events(const QString& name) const {
    std::vector<QVariantMap> found;
    for (const auto& record : platform::services::AnalyticsClient::sharedInstance().records()) {
      if (record.kind == platform::services::AnalyticsClient::RecordKind::Event && record.name == name)
        found.push_back(record.properties);
    }
    return found;
  }
  platform::ui::AlertController* alert() const {
    // Looks only at what the navigation controller itself presents; null when that is nothing or
    // some other screen.
    return dynamic_cast<platform::ui::AlertController*>(navigation->presentedViewController());
  }
  bool layoutPickerShown() const {
    return dynamic_cast<SBVocalyneMainMenuController*>(navigation->topViewController()) != nullptr;
  }

  SBHostServices::Hooks hooks;
  std::shared_ptr<platform::ui::Window> window =
      std::make_shared<platform::ui::Window>(QRectF(QPointF(), platform::ui::Window::phoneSize));
  platform::ui::TestDriver driver{*window};
  std::shared_ptr<platform::ui::NavigationController> navigation;
  std::shared_ptr<SBVocalyneProjectMenuController> menu;
  std::shared_ptr<SBVocalyneAsset> project;
  int studioClosed = 0;
};

}  // namespace savetest
