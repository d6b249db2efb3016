#include "platform/media/Player.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/Label.h"
#include "studio/editor/SBVocalyneEditorPreviewBar.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/overlays/SBWatermark.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "tests/studio/editor/EditorPreviewTestSupport.h"

using namespace platform::ui;

namespace {

class SBVocalyneEditorControllerPreviewTest : public editortest::EditorPreviewTest {
 protected:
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
  advance(2.6);
  EXPECT_NEAR(preview->currentTime(), 1.6, 0.1);
  // The video's top-right quarter is red; the empty cells cover it.
  EXPECT_TRUE(testsupport::closeTo(shownColourOfCell(1), Qt::red, 40));
  for (int cell : {2, 3}) EXPECT_FALSE(testsupport::closeTo(shownColourOfCell(cell), Qt::red, 60)) << cell;
  EXPECT_EQ(bar.currentTimeLabel().text(), "00:01");
  EXPECT_EQ(bar.remainingTimeLabel().text(), "-00:02");
  EXPECT_NEAR(bar.timeSlider().value(), 1.6, 0.1);

  editorController->showPreviewMenu(false);
  driver.finishAnimations();
  EXPECT_EQ(editorController->videoPreviewView(), nullptr);
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
  for (const auto& layer : editorController->gridView().layer().sublayers())
    EXPECT_EQ(dynamic_cast<SBVideoPreviewView*>(layer.get()), nullptr);
}

TEST_F(SBVocalyneEditorControllerPreviewTest, AProjectWithoutVideoShowsPlaceholdersAndDoesNotPlay) {
  openEditor();
  editorController->showPreviewMenu(true);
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
  editorController->sbCameraControllerDidChangeRecordVideoView(editorController->recordingVideoViews()[1]);
  editorController->setUnfinishedRecordingDictionary(QVariantMap{{"spotID", project->sortedClips()[1]->spotID()}});
  editorController->checkUnfinishedRecording();
  ASSERT_TRUE(driver.waitFor([&] { return presentedAlert() != nullptr; }));
  driver.finishAnimations();
  EXPECT_EQ(presentedAlert()->title(), "Preview");
  EXPECT_EQ(presentedAlert()->message(), "Could not generate preview, please try again later");
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(editorController->videoPreviewView(), nullptr);
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::RecordConfirmationMode);
  const auto shown = events("ShowRecordPreview");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].properties.value("errorPreview"), true);
}

}  // namespace
