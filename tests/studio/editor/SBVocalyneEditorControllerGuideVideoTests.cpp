/*
 * Runs the editor's guide-video flow against real media files: a clip is picked for a cell, shown
 * in a confirmation, trimmed, then accepted or refused. The fixture's pick step puts the editor
 * into the confirmation, and the accept step presses the button and waits for the app to take
 * input again. Results are read from three places: analytics events, the editor and project state,
 * and the exported files, which are probed and decoded. The failure tests check that input is
 * released and, after a failed export, that the project folder and video stay as they were.
 */
#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "platform/photos/ImageManager.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/Button.h"
#include "studio/editor/SBVideoTimeControl.h"
#include "studio/editor/SBVocalyneEditorTrimClipMenu.h"
#include "studio/editor/SBVocalyneEditorTrimMenu.h"
#include "studio/preview/SBVocalyneClipVideoPlayerView.h"
#include "studio/recording/SBCameraController.h"
#include "tests/studio/editor/EditorPreviewTestSupport.h"
#include "tests/support/MediaProbe.h"

#include <QDir>

using namespace platform::ui;

namespace {

class SBVocalyneEditorControllerGuideVideoTest : public editortest::EditorPreviewTest {
 protected:
  // Hands the editor a picked guide video of `seconds` of green for cell `cell` of a
  // 30-s project, as the camera screen does, and opens its confirmation.
  void pickGuideVideo(const QUrl& video, int cell = 0) {
    const auto asset = platform::media::Asset::open(video.toLocalFile(), nullptr);
    ASSERT_TRUE(asset);
    // The target cell is set before the guide video and the confirmation, so that the preview is
    // placed in it; the first test expects the preview's superview to be cell 0.
    editorController->sbCameraControllerDidChangeRecordVideoView(editorController->recordingVideoViews().at(cell));
    editorController->setGuideVideo("guide-1",
                                    platform::photos::ImageManager::makeExportSession(
                                        asset, SBCameraController::guideVideoPresetForDimension(project->dimension())));
    editorController->showConfirmGuideVideoMenu(true);
    // Tests that read entry [0] of this event rely on the wait: until the preview has been
    // announced the list is empty. The event also comes for a guide without video, with
    // errorPreview set to true.
    ASSERT_TRUE(driver.waitFor([&] { return !events("ShowGuideVideoPreview").empty(); }));
    driver.finishAnimations();
  }
  SBVocalyneEditorTrimClipMenu& clipMenu() { return editorController->trimMenu().trimClipTimeControl(); }
  // Sorted by name, so that two listings of an unchanged folder compare equal with a plain ==.
  QStringList projectFiles() const {
    return QDir(project->projectURL().toLocalFile()).entryList(QDir::Files, QDir::Name);
  }
  // Works for success and failure alike, since it waits only for the input block to be lifted. The
  // caller must then check events or the mode to learn how the export ended.
  void accept() {
    editorController->didPressGuideVideoGood();
    ASSERT_TRUE(driver.waitFor([&] { return !Application::shared().isIgnoringInteractionEvents(); }));
    driver.finishAnimations();
  }
};

// The 12-second guide is shorter than the 30-second project, so nothing is cut from it, and
// accepting it brings the project duration and the recording interval down to about 12.
TEST_F(SBVocalyneEditorControllerGuideVideoTest, AnAcceptedGuideVideoBecomesTheProjectVideoInItsCell) {
  openEditorWithVideo(0, QColor(), 30);
  project->setOriginalDuration(30);
  pickGuideVideo(colourVideo("guide", QList<QColor>(12, Qt::green)));
  EXPECT_EQ(events("ShowGuideVideoPreview")[0].properties.value("errorPreview"), false);
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
  SBVocalyneClipVideoPlayerView* placement = editorController->guideVideoPlayView();
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->superview(), editorController->recordingVideoViews()[0].get());
  EXPECT_EQ(clipMenu().endTimeButton().currentTitle(), "END: 00:12.0") << "as much of the video as the project holds";
  EXPECT_EQ(clipMenu().startTimeButton().currentTitle(), "START: 00:00.0");

  accept();
  ASSERT_EQ(events("AppliedGuideVideo").size(), 1u);
  ASSERT_EQ(events("FirstGridFilled").size(), 1u);
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
  EXPECT_EQ(editorController->guideVideoPlayView(), nullptr);
  const QString video = project->videoURL().toLocalFile();
  const auto probed = testsupport::probeMediaFile(video);
  ASSERT_TRUE(probed.readable);
  EXPECT_NEAR(probed.duration, 12, 0.2);
  ASSERT_TRUE(probed.stream("video"));
  EXPECT_EQ(probed.stream("video")->width, 96);
  EXPECT_NEAR(project->duration(), 12, 0.2);
  EXPECT_NEAR(SBVocalyneSettings::sharedSettings().recordingInterval(), 12, 0.2);

  // The guide fills the top-left cell (its own white quarter top-left); the rest is black.
  platform::media::ImageGenerator frames(platform::media::Asset::open(video, nullptr));
  const QImage frame = frames.copyImageAtTime(platform::media::MediaTime(1, 1), nullptr, nullptr);
  ASSERT_FALSE(frame.isNull());
  // The sample point lies three quarters of the way across and down the cell, clear of the white
  // quarter. A 48 by 48 cell at the origin would be sampled at (36, 36).
  const QRectF cell = project->sortedClips()[0]->frame();
  EXPECT_TRUE(testsupport::closeTo(
      frame.pixelColor((cell.topLeft() + QPointF(cell.width(), cell.height()) * 0.75).toPoint()), Qt::green, 40));
  EXPECT_TRUE(
      testsupport::closeTo(frame.pixelColor(project->sortedClips()[3]->frame().center().toPoint()), Qt::black, 30));

  const auto clip = project->sortedClips()[0];
  // The guide's audio is kept apart from the project video, in the clip's own file, and must run
  // as long as the picture even when it is silent.
  const auto audio = testsupport::probeMediaFile(clip->audioURL().toLocalFile());
  ASSERT_TRUE(audio.stream("audio")) << "a silent track for a guide without sound";
  EXPECT_NEAR(audio.duration, 12, 0.2);
}

TEST_F(SBVocalyneEditorControllerGuideVideoTest, TheClipTrimKeepsAtLeastSixSecondsAtStartAndAtEnd) {
  openEditorWithVideo(0, QColor(), 30);
  project->setOriginalDuration(30);
  // Forty seconds of video against a 30-second project: the end is capped at 30, the opposite case
  // to the 12-second guide above.
  pickGuideVideo(colourVideo("guide", QList<QColor>(40, Qt::green), {16, 16}));
  SBVideoTimeControl& strip = clipMenu().timeControl();
  EXPECT_EQ(clipMenu().endTimeButton().currentTitle(), "END: 00:30.0");
  EXPECT_DOUBLE_EQ(strip.stopTimeValue(), 30);

  strip.updateSeekMarkerForTime(10);
  editorController->didPressClipTrimStartTime();
  EXPECT_DOUBLE_EQ(strip.startTimeValue(), 10);
  // Each case gives the seek position, whether the end button is enabled there, whether pressing
  // raises the alert, and the stop time afterwards.
  struct EndCase {
    double seek;
    bool enabled, alert;
    double stop;
  };
  // The start is 10, so these positions lie 0.5, 1, 4 and 6 seconds after it. Only the last keeps
  // six seconds, and exactly six is accepted. It must stay last, because it moves the stop from 30
  // to 16, while the refused cases expect 30.
  for (const EndCase& c : {EndCase{10.5, false, true, 30}, EndCase{11, true, true, 30}, EndCase{14, true, true, 30},
                           EndCase{16, true, false, 16}}) {
    SCOPED_TRACE(c.seek);
    strip.updateSeekMarkerForTime(c.seek);
    editorController->updateSeekClipTrimTimeLabel();
    EXPECT_EQ(clipMenu().endTimeButton().isEnabled(), c.enabled);
    // The handler is called directly and not through the button, so the length check is also
    // exercised at 10.5, where the button is disabled.
    editorController->didPressClipTrimEndTime();
    EXPECT_EQ(presentedAlert() != nullptr, c.alert);
    if (presentedAlert()) {
      EXPECT_EQ(presentedAlert()->message(), "Video must be 6 seconds or more");
      // The alert has to be gone before the next case, or the accepted position at 16 would still
      // find one presented.
      ASSERT_TRUE(driver.tap("OK"));
      driver.finishAnimations();
    }
    EXPECT_DOUBLE_EQ(strip.stopTimeValue(), c.stop);
  }
  // A start that leaves less than six seconds is refused.
  strip.updateSeekMarkerForTime(12);
  editorController->didPressClipTrimStartTime();
  ASSERT_TRUE(presentedAlert());
  ASSERT_TRUE(driver.tap("OK"));
  driver.finishAnimations();
  EXPECT_DOUBLE_EQ(strip.startTimeValue(), 10);
}

TEST_F(SBVocalyneEditorControllerGuideVideoTest, AGuideWithoutVideoFailsEarlyAndNothingBlocksInput) {
  openEditorWithVideo(0, QColor(), 30);
  pickGuideVideo(tone("sound", 8));
  EXPECT_EQ(events("ShowGuideVideoPreview")[0].properties.value("errorPreview"), true);
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());

  std::optional<platform::foundation::Error> failure;
  editorController->exportGuideVideo(QRectF(0, 0, 1, 1), 0, 0, 8,
                                     [&](const auto&, const QUrl&, const auto& error, double) { failure = error; });
  // Checked straight after the call with no wait, so the export has to report a missing video
  // track before it returns.
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, -1);
  editorController->didPressGuideVideoGood();
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
}

TEST_F(SBVocalyneEditorControllerGuideVideoTest, AFailedExportLeavesNoFilesAndASecondAcceptIsHarmless) {
  openEditorWithVideo(0, QColor(), 30);
  project->setOriginalDuration(30);
  const QUrl guide = colourVideo("guide", QList<QColor>(8, Qt::green));
  pickGuideVideo(guide);
  QFile::remove(guide.toLocalFile());  // the picked copy is gone before the export reads it
  // Listed after the pick and just before accepting, so that any difference later comes from the
  // export alone.
  const QStringList before = projectFiles();
  accept();
  const auto failed = events("ApplyingGuideVideoFailed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_FALSE(failed[0].properties.value("reason").toString().isEmpty());
  EXPECT_EQ(projectFiles(), before);
  EXPECT_TRUE(project->videoURL().isEmpty());
  // The editor stays in the confirmation and keeps its export session, and the project still has
  // no video.
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::GuideVideoConfirmationMode);
  EXPECT_TRUE(editorController->guideVideoExportSession());

  // A second press must neither leave input blocked nor report another failure, so the event count
  // stays at one.
  editorController->didPressGuideVideoGood();
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(events("ApplyingGuideVideoFailed").size(), 1u);
}

}  // namespace
