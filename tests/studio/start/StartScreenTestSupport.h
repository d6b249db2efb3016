#pragma once

#include "platform/services/AnalyticsClient.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBEditorScreenInput.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBMoviePlayerView.h"
#include "studio/common/SBViewController.h"
#include "studio/start/SBVocalyneMainMenuController.h"
#include "studio/start/SBVocalyneMainMenuOverlayView.h"
#include "studio/start/SBVocalyneMainMenuView.h"
#include "tests/studio/project/ProjectTestSupport.h"

#include <memory>

namespace starttest {

// Stands where the editor screen goes, keeping what the start screens hand it.
class EditorPlace : public SBViewController, public SBEditorScreenInput {
 public:
  QVariantMap frame;
  // Empty both when the setter was not called and when it was called with no recording.
  std::optional<QVariantMap> recording;
  void setFrameDictionary(const QVariantMap& value) override { frame = value; }
  void setUnfinishedRecordingDictionary(const std::optional<QVariantMap>& value) override { recording = value; }
};

// A player that plays nothing and remembers what it was asked.
class ScriptedPlayer : public SBMoviePlayerView {
 public:
  QUrl movie;
  bool playing = false;
  bool released = false;
  double volume = 1;
  // Held without ownership; a test can call through it to play the part of the player reporting
  // back.
  Delegate* delegate = nullptr;
  void setPlayerDelegate(Delegate* value) override { delegate = value; }
  void loadMovie(const QUrl& value) override { movie = value; }
  void play() override { playing = true; }
  void pause() override { playing = false; }
  bool isPlaying() const override { return playing; }
  void setVolume(double value) override { volume = value; }
  void seekToStart() override {}
  void cleanupPlayerItem() override { released = true; }
};

// A phone window in a fresh home with no project; the editor's place is wired in.
class StartScreenTest : public projecttest::ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    platform::ui::Application::resetShared();
    // The analytics client is shared by the whole process, so events of an earlier test would
    // otherwise be counted by events().
    platform::services::AnalyticsClient::sharedInstance().clearRecords();
    hooks.editorScreen = [] { return std::make_shared<EditorPlace>(); };
    SBHostServices::install(hooks);
  }
  void TearDown() override {
    // Empty hooks replace the fixture's own before the rest is torn down, so they do not carry
    // over into the next test.
    SBHostServices::install({});
    platform::ui::Application::resetShared();
    ProjectTest::TearDown();
  }
  // Layout runs and animations end before this returns, so a test can tap straight away. A second
  // call replaces the navigation stack.
  void show(std::shared_ptr<platform::ui::ViewController> root) {
    navigation = std::make_shared<platform::ui::NavigationController>(std::move(root));
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    driver.finishAnimations();
  }
  // Null while a different kind of screen is on top, so tests can use it to ask whether the editor
  // was reached.
  EditorPlace* editor() const { return dynamic_cast<EditorPlace*>(navigation->topViewController()); }
  static QVariantMap thirdClassicLayout() { return SBFrameFactory::frameGrids().value(2).toMap(); }
  static qsizetype thirdClassicLayoutSpots() {
    return SBFrameFactory(QSizeF(160, 160)).generateFrames(thirdClassicLayout()).size();
  }
  // From the project menu on screen: Record New, the classic layouts, and the third of them.
  void chooseThirdClassicLayout() {
    // A failed ASSERT leaves this helper but not the test that called it; the caller goes on
    // unless it checks for the failure.
    ASSERT_TRUE(driver.tap(QStringLiteral("Record New")));
    driver.finishAnimations();
    auto* picker = dynamic_cast<SBVocalyneMainMenuController*>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(driver.tap(picker->mainMenuView().overlayView().classicButton()));
    driver.finishAnimations();
    window->layoutIfNeeded();
    // The spot count is worked out from the layout itself, so the label follows a change in the
    // layout's cells.
    platform::ui::View* layout =
        driver.findByLabel(QStringLiteral("Layout 3, %1 Spots").arg(thirdClassicLayoutSpots()));
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(driver.tap(*layout));
    driver.finishAnimations();
  }
  std::vector<platform::services::AnalyticsClient::Record> events(const QString& name) const {
    std::vector<platform::services::AnalyticsClient::Record> found;
    for (const auto& record : platform::services::AnalyticsClient::sharedInstance().records()) {
      if (record.kind == platform::services::AnalyticsClient::RecordKind::Event && record.name == name) {
        found.push_back(record);
      }
    }
    return found;
  }

  SBHostServices::Hooks hooks;
  // Declared before driver, which is built from it; members are initialised in the order of
  // declaration.
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::NavigationController> navigation;
  platform::ui::TestDriver driver{*window};
};

}  // namespace starttest
