// Screenshots of the studio's recording screens in a real window, for the closing
// notes: the camera screen with its bars, the metronome settings, the input and output
// settings, the editor's preview bar over a project with one take, and the share
// grid signed out, during a render, playing the audio preview and signed in, the
// audio files offered on the sign-in page after Skip & Save, and the microphone
// settings and the Email sheet in a phone window and a wide one. The program's
// own host services run everything, the camera and sound synthetic. Not a test: run it
// through scripts/shots, which gives it a virtual display and the folder to write to
// ($VOCALYNE_SHOTS_DIR).
#include "platform/services/MailComposer.h"
#include "platform/ui/controllers/MailComposeViewController.h"
#include "platform/ui/render/WindowHost.h"
#include "studio/editor/SBAudioPreviewPlayer.h"
#include "studio/recording/SBMetronomeSongController.h"
#include "studio/recording/SBVocalyneInputViewController.h"
#include "studio/recording/SBVocalyneRecordSettingsController.h"
#include "studio/shareoptions/SBAppLoginShareControl.h"
#include "studio/shareoptions/SBAppLoginWithShareController.h"
#include "studio/shareoptions/SBAppPostOptionsShareController.h"
#include "studio/shareoptions/SBAppPostOptionsShareView.h"
#include "studio/shareoptions/SBAppPostShareAudioFileView.h"
#include "studio/shareoptions/SBShareOptionProgressPanel.h"
#include "tests/app/StudioRoadTest.h"
#include "tests/shots/ShotFile.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace {

class StudioScreensShots : public roadtest::SBVocalyneStudioRoadTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) GTEST_SKIP() << "no display to show a window on";
    SBVocalyneStudioRoadTest::SetUp();
    showOnDisplay(host, window);
  }
  void TearDown() override {
    SBVocalyneStudioRoadTest::TearDown();
    host.reset();
  }
  // What the window shows on the display, after a few frames to draw the last change.
  void shoot(const QString& name) { saveSettledShot(driver, *window, *host, name); }
  template <typename Screen>
  Screen* presentedScreen() const {
    auto* navigation = dynamic_cast<platform::ui::NavigationController*>(window->topPresentedViewController());
    return navigation ? dynamic_cast<Screen*>(navigation->topViewController()) : nullptr;
  }
  // A new project's camera screen on its first cell, ready to record.
  void openCamera() {
    ASSERT_NO_FATAL_FAILURE(startNewProject());
    ASSERT_TRUE(driver.tap(*editorScreen()->recordingVideoViews().at(0)));
    ASSERT_NO_FATAL_FAILURE(waitForCameraControl(&SBCameraBottomBar::recordButton));
  }

  // The share grid on top of the studio's stack.
  SBAppPostOptionsShareController* shownGrid() const {
    return dynamic_cast<SBAppPostOptionsShareController*>(stack().topViewController());
  }

  std::unique_ptr<platform::ui::WindowHost> host;
};

TEST_F(StudioScreensShots, TheCameraBarsAndTheMetronomeSettings) {
  ASSERT_NO_FATAL_FAILURE(openCamera());
  shoot(QStringLiteral("camera-bars"));
  ASSERT_TRUE(driver.tap(QStringLiteral("Metronome and Guide Track")));
  ASSERT_TRUE(settleUntil([&] { return presentedScreen<SBMetronomeSongController>() != nullptr; }));
  shoot(QStringLiteral("metronome"));
}

TEST_F(StudioScreensShots, TheCameraInAWideWindow) {
  ASSERT_NO_FATAL_FAILURE(openCamera());
  host->resize(1280, 720);
  ASSERT_TRUE(settleUntil([&] { return window->bounds().size() == QSizeF(1280, 720); }));
  shoot(QStringLiteral("camera-wide"));
}

TEST_F(StudioScreensShots, TheInputAndOutputSettings) {
  ASSERT_NO_FATAL_FAILURE(openCamera());
  ASSERT_TRUE(driver.tap(camera()->mainCameraView().inputButton()));
  ASSERT_TRUE(settleUntil([&] { return presentedScreen<SBVocalyneInputViewController>() != nullptr; }));
  shoot(QStringLiteral("input-output"));
}

TEST_F(StudioScreensShots, TheEditorsPreviewBar) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_NO_FATAL_FAILURE(recordTake(0, roadtest::studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(acceptTake());
  ASSERT_TRUE(driver.tap(QStringLiteral("Preview")));
  ASSERT_TRUE(settleUntil([&] {
    return takesInput() && editorScreen()->currentMode() == SBVocalyneEditorController::PreviewMode &&
           editorScreen()->isPlaying();
  }));
  play(2);
  shoot(QStringLiteral("editor-preview-bar"));
}

TEST_F(StudioScreensShots, TheShareGridSignedOutDuringARenderAndSignedIn) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_NO_FATAL_FAILURE(recordTake(0, roadtest::studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(acceptTake());
  ASSERT_TRUE(driver.tap(QStringLiteral("SAVE & SHARE")));
  ASSERT_TRUE(settleUntil([&] { return shownGrid() != nullptr && takesInput(); }));
  driver.finishAnimations();
  shoot(QStringLiteral("share-options-signed-out"));

  SBAppPostOptionsShareController& grid = *shownGrid();
  ASSERT_TRUE(driver.tap(QStringLiteral("CAMERA ROLL")));
  SBShareOptionProgressPanel& progress = grid.mainShareView().shareProgressView();
  ASSERT_TRUE(settleUntil([&] {
    driver.finishAnimations();
    return !progress.isHidden() && progress.progressLabel().text() != QStringLiteral("0%") &&
           !progress.progressLabel().text().isEmpty();
  }));
  shoot(QStringLiteral("share-render-progress"));
  ASSERT_TRUE(settleUntil([&] { return !events(QStringLiteral("SharedProject")).empty() && takesInput(); }, 180));
  driver.finishAnimations();
  shoot(QStringLiteral("share-options-after-save"));

  ASSERT_TRUE(driver.tap(grid.mainShareView().audioShareView().playButton()));
  ASSERT_TRUE(settleUntil([&] { return grid.audioPreview().isPlaying(); }));
  shoot(QStringLiteral("share-audio-preview"));
  grid.audioPreview().stop();

  auto signedIn = SBAppPostOptionsShareController::create();
  signedIn->setHandleNonSignedInShare(false);
  grid.navigationController()->pushViewController(signedIn, false);
  driver.finishAnimations();
  shoot(QStringLiteral("share-options-signed-in"));
}

TEST_F(StudioScreensShots, TheAudioFilesOfferedAfterSkipAndSave) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_NO_FATAL_FAILURE(recordTake(0, roadtest::studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(acceptTake());
  editorScreen()->performSegue(SBVocalyneEditorController::showLoginShareSegue);
  SBAppLoginWithShareController* screen = nullptr;
  ASSERT_TRUE(settleUntil([&] {
    screen = dynamic_cast<SBAppLoginWithShareController*>(window->topPresentedViewController());
    return screen != nullptr;
  }));
  shoot(QStringLiteral("share-login-skip-and-save"));
  ASSERT_TRUE(driver.tap(screen->loginShareControl()));
  ASSERT_TRUE(settleUntil([&] { return driver.isVisible(screen->audioShareView().getAudioButton()); }, 180));
  shoot(QStringLiteral("share-login-audio-offer"));
}

// The microphone settings with two inputs by their desktop names, and the Email sheet,
// in a phone window and in a wide one.
TEST_F(StudioScreensShots, TheMicrophoneSettingsAndTheEmailSheetInBothWindows) {
  platform::services::MailComposer::shared().setCanSendMail(true);
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_NO_FATAL_FAILURE(recordTake(0, roadtest::studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(acceptTake());
  device->setAvailableInputs(
      {testsupport::port(platform::audio::AudioPortType::BuiltInMic, QStringLiteral("Built-in Audio Analog Stereo"), 2),
       testsupport::port(platform::audio::AudioPortType::USBAudio, QStringLiteral("USB Audio Interface"), 2)});
  for (const QSizeF size : {QSizeF(375, 667), QSizeF(1280, 720)}) {
    const QString suffix = QStringLiteral("-%1x%2").arg(size.width()).arg(size.height());
    host->resize(size.toSize());
    window->layoutIfNeeded();
    stack().pushViewController(SBVocalyneRecordSettingsController::create(), false);
    driver.finishAnimations();
    shoot(QStringLiteral("microphone-settings") + suffix);
    stack().popViewController(false);
    driver.finishAnimations();

    ASSERT_TRUE(driver.tap(QStringLiteral("SAVE & SHARE")));
    ASSERT_TRUE(settleUntil([&] { return shownGrid() != nullptr && takesInput(); }));
    ASSERT_TRUE(driver.tap(QStringLiteral("EMAIL")));
    ASSERT_TRUE(settleUntil(
        [&] { return dynamic_cast<platform::ui::MailComposeViewController*>(window->topPresentedViewController()); },
        180));
    driver.finishAnimations();
    shoot(QStringLiteral("email-sheet") + suffix);
    ASSERT_TRUE(driver.tap(QStringLiteral("Cancel")));
    ASSERT_TRUE(settleUntil([&] { return shownGrid() != nullptr && takesInput(); }));
    stack().popViewController(false);
    driver.finishAnimations();
  }
  platform::services::MailComposer::shared().setCanSendMail(false);
}

// The circle layout's editor with its empty cells, in a phone window and a wide one: each
// "+" inside its own shape and clear of the watermark.
TEST_F(StudioScreensShots, TheCircleLayoutInBothWindows) {
  ASSERT_NO_FATAL_FAILURE(startShapedProject(QStringLiteral("271")));
  for (const QSizeF size : {QSizeF(375, 667), QSizeF(1280, 720)}) {
    host->resize(size.toSize());
    ASSERT_TRUE(settleUntil([&] { return window->bounds().size() == size; }));
    shoot(QStringLiteral("editor-circle-%1x%2").arg(size.width()).arg(size.height()));
  }
}

}  // namespace
