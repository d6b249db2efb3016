// Screenshots of the editor in a real window, for the closing notes of the editor's
// issues: a 2x2 project with takes accepted into cells 1 and 3, then the Sound, Style
// and Watermark modes; the same project in a wide window, in its Preview mode, and on
// the start menu; a circle layout with one take. Not a test: run it through
// scripts/shots, which gives it a virtual display and the folder to write to
// ($VOCALYNE_SHOTS_DIR).
#include "platform/ui/controllers/Application.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/render/WindowHost.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/panels/SBVocalyneEditVolumeController.h"
#include "studio/editor/panels/SBVocalyneWatermarkController.h"
#include "studio/editor/panels/SBVocalyneWatermarkView.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/start/SBVocalyneMainNavigationController.h"
#include "tests/shots/ShotFile.h"
#include "tests/studio/editor/EditorPreviewTestSupport.h"
#include "tests/support/RunLoop.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace {

class EditorShots : public editortest::EditorPreviewTest {
 protected:
  static constexpr int takeSeconds = 6;
  // The device orientation under which a camera's picture needs no turn.
  static constexpr int landscapeRight = 4;

  void SetUp() override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    // A smaller project keeps each merge short.
    QXDevice::deviceSingleton().setPhysicalMem(1024);
    EditorPreviewTest::SetUp();
  }
  // The editor over a new project of `grid` (a 2x2 one by default), in the studio's own
  // navigation stack with its black bars.
  void openStudioEditor(const QVariantMap& grid = projecttest::classicGridWithCells(4)) {
    SBVocalyneAsset::discardExistingProject();
    project = SBVocalyneAsset::vocalyneAssetWithGrid(grid);
    ASSERT_TRUE(project);
    settle();
    editorController = SBVocalyneEditorController::create();
    editorController->setFrameDictionary(grid);
    navigation = std::make_shared<SBVocalyneMainNavigationController>(editorController);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    driver.finishAnimations();
  }
  // Accepts a take of one colour into `cell` (0 is the top-left) with the framing the
  // camera stores: the whole camera picture fills the cell. The picture is drawn
  // upright, as a camera held in landscape records it.
  void acceptTake(int cell, const QColor& colour) {
    const QVariantMap handedBack = take(cell, colour, takeSeconds);
    const QRectF frame = project->sortedClips().at(cell)->frame();
    SBRecordingMetadata::CapturedFrameMeta meta;
    meta.orientation = landscapeRight;
    meta.recordingFrame =
        QRectF(frame.x(), project->dimension().height() - frame.bottom(), frame.width(), frame.height());
    meta.width = project->dimension().width();
    QVariantMap stored = handedBack;
    stored.insert(SBRecordingMetadata::capturedFrameMetaKey, meta.toDictionary());
    project->setRecordingMetadata(stored);
    settle();
    confirmTake(cell, handedBack);
    editorController->didPressRecordGood();
    waitForInput();
  }
  void waitForInput() {
    ASSERT_TRUE(driver.waitFor([] { return !platform::ui::Application::shared().isIgnoringInteractionEvents(); }, 120));
    driver.finishAnimations();
  }
  // Opens a mode with its toolbar button, as a user does.
  void tapToolbar(const QString& label) {
    ASSERT_TRUE(driver.tap(label)) << label.toStdString();
    waitForInput();
  }
  // What the window shows on the display, after a few frames to draw the last change.
  void shoot(platform::ui::WindowHost& host, const QString& name) {
    window->layoutIfNeeded();
    testsupport::runLoopFor(0.3);
    saveShot(host, name);
  }
};

TEST_F(EditorShots, TwoTakesThenTheSoundStyleAndWatermarkModes) {
  openStudioEditor();
  platform::ui::WindowHost host(window);
  host.setTitle(QStringLiteral("Vocalyne"));
  host.show();
  ASSERT_TRUE(driver.waitFor([&] { return host.isExposed(); }));
  acceptTake(0, QColor(230, 80, 60));
  acceptTake(2, QColor(60, 130, 230));
  shoot(host, QStringLiteral("editor-two-takes"));

  tapToolbar(QStringLiteral("Sound"));
  ASSERT_TRUE(driver.waitFor([&] {
    const auto& children = editorController->childViewControllers();
    auto* panel = children.empty() ? nullptr : dynamic_cast<SBVocalyneEditVolumeController*>(children.front().get());
    return panel && panel->videoPreviewView();
  }));
  waitForInput();
  shoot(host, QStringLiteral("editor-sound"));
  editorController->showVolumeMenu(false);
  waitForInput();

  tapToolbar(QStringLiteral("Border Style"));
  shoot(host, QStringLiteral("editor-style"));
  editorController->showStyleMenu(false);
  waitForInput();

  tapToolbar(QStringLiteral("Watermark"));
  shoot(host, QStringLiteral("editor-watermark"));
  platform::ui::TableView& settings = editorController->watermarkPanel()->watermarkView().watermarkTableView();
  settings.scrollToRow({SBVocalyneWatermarkController::TextSection, SBVocalyneWatermarkController::TextStrokeRow},
                       platform::ui::TableView::ScrollPosition::Bottom, false);
  shoot(host, QStringLiteral("editor-watermark-colours"));
}

// A wide (16:9) project in a 1280 x 720 window: the editor, its Preview mode with the
// play bar below the grid, then the start menu's card with the project's poster.
TEST_F(EditorShots, AWideProjectInAWideWindowThenTheStartMenu) {
  SBVocalyneSettings::sharedSettings().setRatioType(1);
  window->transitionToSize({1280, 720});
  openStudioEditor();
  std::unique_ptr<platform::ui::WindowHost> shown;
  ASSERT_NO_FATAL_FAILURE(showOnDisplay(shown, window));
  platform::ui::WindowHost& host = *shown;
  acceptTake(0, QColor(230, 80, 60));
  acceptTake(3, QColor(60, 130, 230));
  shoot(host, QStringLiteral("editor-wide"));
  tapToolbar(QStringLiteral("Preview"));
  shoot(host, QStringLiteral("editor-wide-preview"));

  window->setRootViewController(SBVocalyneMainNavigationController::instantiateInitialViewController());
  ASSERT_TRUE(driver.waitFor([&] {
    driver.finishAnimations();
    return !platform::ui::Application::shared().isIgnoringInteractionEvents();
  }));
  testsupport::runLoopFor(1);
  shoot(host, QStringLiteral("start-menu-wide-project"));
}

// The circle layout (a circle amid four corners) with a take in the circle.
TEST_F(EditorShots, TheCircleLayoutWithATake) {
  const auto circles = SBFrameFactory::frameWithIdentifier(QStringLiteral("271"));
  ASSERT_TRUE(circles);
  openStudioEditor(*circles);
  std::unique_ptr<platform::ui::WindowHost> host;
  ASSERT_NO_FATAL_FAILURE(showOnDisplay(host, window));
  shoot(*host, QStringLiteral("editor-circles-empty"));
  acceptTake(0, QColor(230, 80, 60));
  shoot(*host, QStringLiteral("editor-circles"));
}

}  // namespace
