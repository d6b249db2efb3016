/*
 * Exercises the editor's preview as it plays the whole project and as it plays a fresh take in its
 * cell, along with cases where nothing can play. The fixture helpers open a project, then the
 * tests wait for the controller to report progress, move a virtual clock and sample the colour
 * shown in a cell. Playback starts asynchronously, so the waits have to come before the player or
 * the clock is used. A last test checks when the watermark panel is told that it has slid in.
 */
#include "platform/media/Player.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/editor/SBVideoTimeTrimmerControl.h"
#include "studio/editor/SBVocalyneEditorPreviewBar.h"
#include "studio/editor/SBVocalyneEditorTrimMenu.h"
#include "studio/editor/SBWatermarkEditDisplaying.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/overlays/SBWatermark.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "tests/studio/editor/EditorPreviewTestSupport.h"

using namespace platform::ui;

namespace {

class SBVocalyneEditorControllerPreviewTest : public editortest::EditorPreviewTest {
 protected:
  // A preview counts only when its layer is a direct child of the grid's layer; one that exists
  // but is not attached, or hangs deeper in the tree, gives false.
  bool previewIsInstalled() const {
    const SBVideoPreviewView* preview = editorController->videoPreviewView();
    return preview && preview->layer().superlayer() == &editorController->gridView().layer();
  }
};

TEST_F(SBVocalyneEditorControllerPreviewTest, ThePreviewModePlaysTheProjectWithGreyEmptyCellsAndCloses) {
  openEditorWithVideo(2, Qt::red, 3);
  editorController->showPreviewMenu(true);
  ASSERT_TRUE(driver.waitFor([&] { return editorController->isPlaying(); }));
  EXPECT_TRUE(previewIsInstalled());
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::PreviewMode);
  SBVocalyneEditorPreviewBar& bar = editorController->mainEditorView().previewBar();
  EXPECT_EQ(bar.remainingTimeLabel().text(), "00:03");
  EXPECT_EQ(bar.playButton().accessibilityLabel(), "Pause");

  // Once prerolled, the first play starts a second later on the virtual clock.
  SBVideoPreviewView* preview = editorController->videoPreviewView();
  ASSERT_TRUE(preview && preview->player());
  ASSERT_TRUE(driver.waitFor([&] { return preview->player()->rate() > 0; }));
  // The rate is already positive during the start delay, so 2.6 seconds on the clock less that one
  // second leaves 1.6 seconds played.
  advance(2.6);
  EXPECT_NEAR(preview->currentTime(), 1.6, 0.1);
  // The video's top-right quarter is red; the empty cells cover it.
  EXPECT_TRUE(testsupport::closeTo(shownColourOfCell(1), Qt::red, 40));
  // The tolerance is wider than in the match above, which makes this negative check stricter: even
  // a colour fairly near red fails it.
  for (int cell : {2, 3}) EXPECT_FALSE(testsupport::closeTo(shownColourOfCell(cell), Qt::red, 60)) << cell;
  // At 1.6 of 3 seconds the elapsed label drops the fraction, while the 1.4 seconds left read as
  // 2, so both labels still add up to the length.
  EXPECT_EQ(bar.currentTimeLabel().text(), "00:01");
  EXPECT_EQ(bar.remainingTimeLabel().text(), "-00:02");
  EXPECT_NEAR(bar.timeSlider().value(), 1.6, 0.1);

  editorController->showPreviewMenu(false);
  driver.finishAnimations();
  EXPECT_EQ(editorController->videoPreviewView(), nullptr);
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
  // The controller's null pointer alone would not show that the layer has left the grid, so the
  // tree is searched too.
  for (const auto& layer : editorController->gridView().layer().sublayers())
    EXPECT_EQ(dynamic_cast<SBVideoPreviewView*>(layer.get()), nullptr);
}

TEST_F(SBVocalyneEditorControllerPreviewTest, AProjectWithoutVideoShowsPlaceholdersAndDoesNotPlay) {
  openEditor();
  editorController->showPreviewMenu(true);
  // Nothing will play here, so the wait is for the view itself; waiting for isPlaying() would not
  // succeed.
  ASSERT_TRUE(driver.waitFor([&] { return editorController->videoPreviewView() != nullptr; }));
  driver.finishAnimations();
  EXPECT_TRUE(previewIsInstalled());
  EXPECT_FALSE(editorController->isPlaying());
  EXPECT_EQ(presentedAlert(), nullptr);
  // The watermark stays above the preview.
  EXPECT_EQ(editorController->gridView().layer().sublayers().back(), editorController->gridView().watermarkView());
}

TEST_F(SBVocalyneEditorControllerPreviewTest, ATakeThatCannotBePreviewedAlertsAndEndsTheInputBlock) {
  openEditorWithVideo(1, Qt::red, 3);
  // The selected cell and the pending spot both use index 1. The dictionary holds a spot but no
  // video, so the check has a cell to confirm and nothing to play.
  editorController->sbCameraControllerDidChangeRecordVideoView(editorController->recordingVideoViews()[1]);
  editorController->setUnfinishedRecordingDictionary(QVariantMap{{"spotID", project->sortedClips()[1]->spotID()}});
  editorController->checkUnfinishedRecording();
  ASSERT_TRUE(driver.waitFor([&] { return presentedAlert() != nullptr; }));
  driver.finishAnimations();
  EXPECT_EQ(presentedAlert()->title(), "Preview");
  EXPECT_EQ(presentedAlert()->message(), "Could not generate preview, please try again later");
  // The block on input has to end on failure too, otherwise the alert could not be answered.
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(editorController->videoPreviewView(), nullptr);
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::RecordConfirmationMode);
  const auto shown = events("ShowRecordPreview");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].properties.value("errorPreview"), true);
}

TEST_F(SBVocalyneEditorControllerPreviewTest, TheRecordConfirmationPlaysTheTakeInItsCellAndLoadsTheTrimmer) {
  openEditorWithVideo(2, Qt::red, 8);
  auto still = std::make_shared<ImageView>();
  editorController->setLoadingImageView(still);
  confirmTake(3, take(3, Qt::blue, 8));
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(editorController->loadingImageView(), nullptr) << "the camera's still fades once the take plays";
  const auto shown = events("ShowRecordPreview");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].properties.value("errorPreview"), false);

  SBVideoPreviewView* preview = editorController->videoPreviewView();
  ASSERT_TRUE(driver.waitFor([&] { return preview->player()->rate() > 0; }));
  advance(2.5);
  EXPECT_TRUE(testsupport::closeTo(shownColourOfCell(1), Qt::red, 40)) << "the project around the take";
  EXPECT_TRUE(testsupport::closeTo(shownColourOfCell(3), Qt::blue, 40)) << "the take in its cell";
  EXPECT_FALSE(testsupport::closeTo(shownColourOfCell(2), Qt::red, 60)) << "an empty cell";
  SBVocalyneEditorTrimMenu& menu = editorController->trimMenu();
  EXPECT_EQ(menu.endTimeLabel().text(), "Trim Video: 00:08.0");
  EXPECT_DOUBLE_EQ(menu.timeControl().stopTimeValue(), 8);

  // Whatever pauses the take (a tap on the grid, the application going inactive),
  // the trim play button comes back unselected and reads "Play".
  Button& trimPlay = editorController->mainEditorView().trimPlayButton();
  // Animations are finished first because the button's alpha is compared with its end value, 0
  // while playing and 1 while paused.
  const auto trimPlayShows = [&](bool playing) {
    driver.finishAnimations();
    EXPECT_EQ(editorController->isPlaying(), playing);
    EXPECT_EQ(trimPlay.isSelected(), playing);
    EXPECT_EQ(trimPlay.accessibilityLabel(), playing ? "Pause" : "Play");
    EXPECT_EQ(trimPlay.alpha(), playing ? 0 : 1);
  };
  trimPlayShows(true);
  // The same tap pauses a playing take and resumes a paused one, so these steps depend on the
  // state left by the one before.
  ASSERT_TRUE(driver.tap(editorController->mainEditorView().mainScrollView()));
  trimPlayShows(false);
  ASSERT_TRUE(driver.tap(editorController->mainEditorView().mainScrollView()));
  trimPlayShows(true);
  platform::foundation::NotificationCenter::defaultCenter().post(Application::willResignActiveNotification, nullptr);
  trimPlayShows(false);

  editorController->showConfirmRecordMenu(false);
  // No animations are finished before this check, so the preview has to be gone as soon as the
  // call returns.
  EXPECT_EQ(editorController->videoPreviewView(), nullptr);
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
}

// Stands for the watermark panel.
class WatermarkPanel : public ViewController, public SBWatermarkEditDisplaying {
 public:
  void handleWatermarkEditDisplay() override { ++shown; }
  int shown = 0;
};

TEST_F(SBVocalyneEditorControllerPreviewTest, OnlyTheWatermarkModeTellsItsPanelThatItHasSlidIn) {
  openEditor();
  auto panel = std::make_shared<WatermarkPanel>();
  editorController->addChildViewController(panel);
  editorController->sbVocalyneEditorViewDidCompleteModeTransition(editorController->mainEditorView());
  EXPECT_EQ(panel->shown, 0);
  editorController->setTopBarForMode(SBVocalyneEditorController::WatermarkMode);
  editorController->sbVocalyneEditorViewDidCompleteModeTransition(editorController->mainEditorView());
  // Exactly one call: changing the mode must not notify the panel by itself, only the finished
  // transition does.
  EXPECT_EQ(panel->shown, 1);
}

}  // namespace
