#include "app/SBAppAccessPrompt.h"
#include "app/SBAppAccessSettingsController.h"
#include "app/SBAppHostServices.h"
#include "app/SBAppLaunch.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/capture/CaptureAuthorization.h"
#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/capture/CaptureSession.h"
#include "platform/foundation/FileSystemSpace.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioOutput.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/SBVocalyneEditorTrimClipMenu.h"
#include "studio/editor/SBVocalyneEditorTrimMenu.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/preview/SBVocalyneClipVideoPlayerView.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBCameraBottomBar.h"
#include "studio/recording/SBCameraController.h"
#include "studio/recording/SBCameraStopOptionView.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBMainCameraView.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/recording/SBVideoFrameWriter.h"
#include "studio/start/SBVocalyneProjectMenuController.h"
#include "tests/app/CameraCellProbe.h"
#include "tests/studio/start/StartScreenTestSupport.h"
#include "tests/support/ImageProbe.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"
#include "tests/support/SyntheticCapture.h"
#include "tests/support/VideoFixtures.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <cmath>
#include <numbers>

using namespace platform::ui;
using platform::audio::AudioPortType;
using platform::capture::AuthorizationStatus;
using platform::capture::CaptureMediaType;
namespace CaptureAuthorization = platform::capture::CaptureAuthorization;

namespace {

constexpr double studioRoadDeviceRate = 48000;
constexpr double studioRoadTakeSeconds = 8;

// The whole app in a phone window, headless: the start menu as the program builds it
// with the program's host services, the camera and microphone synthetic, the sound
// device and every clock virtual, the camera, microphone and photo library allowed.
class SBVocalyneStudioRoadTest : public starttest::StartScreenTest {
 protected:
  void SetUp() override {
    StartScreenTest::SetUp();
    SBAppHostServices::install();
    // A wide project of 1280 x 720, the size of the 720p render.
    QXDevice::deviceSingleton().setPhysicalMem(1024);
    auto& settings = SBVocalyneSettings::sharedSettings();
    settings.setRatioType(1);
    settings.setDidCompleteOnboard(true);
    settings.setDidShowLentrixAd(true);
    settings.setDidShowStartRecordOnboard(true);
    settings.setDidShowQLMAd(true);
    settings.setDidShowCameraTip(true);
    settings.setDidShowAddGuideVideo(true);
    settings.setMetronomePlayOnRecord(false);
    settings.setUseCountDownTimerForRecord(false);
    settings.setUseFasterRecordPath(false);
    settings.setInputMonitorOn(false);
    SBVocalyneProjectMenuController::resetAppAdCheck();

    platform::audio::AudioSession::setDevice(device);
    device->setOutputs({testsupport::port(AudioPortType::Headphones, QStringLiteral("Headphones"), 2)});
    device->feedSignal([](int, long long frame, double rate) {
      return static_cast<float>(0.25 * std::sin(2 * std::numbers::pi * 440 * double(frame) / rate));
    });
    SBCameraView::setupAudioSession();
    platform::audio::AudioSession::sharedInstance().setActive(true, nullptr);
    platform::media::AudioOutput::setDefaultOutput(output);
    platform::capture::CaptureDeviceDiscovery::setSource(platform::capture::CaptureDeviceDiscovery::Source::Synthetic);
    SBCameraView::reloadCameraResources();
    CaptureAuthorization::setStatus(CaptureMediaType::Video, AuthorizationStatus::Authorized);
    CaptureAuthorization::setStatus(CaptureMediaType::Audio, AuthorizationStatus::Authorized);
    platform::foundation::FileSystemSpace::setSourceForTesting(
        [](const QString&) { return std::optional<qint64>(5'000'000'000); });
    platform::foundation::UserDefaults::standard().setInteger(
        static_cast<int>(platform::photos::AuthorizationStatus::Authorized),
        platform::photos::PhotoLibrary::authorizationStatusKey);
    platform::photos::PhotoLibrary::resetShared();
    SBAppAccessPrompt::install(window);
    launch();
  }
  // The window's first screen as the program starts.
  void launch() {
    window->setRootViewController(SBAppLaunch::rootScreen());
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    driver.finishAnimations();
  }
  void TearDown() override {
    if (SBCameraController* shown = camera()) {
      bool torn = false;
      shown->mainCameraView().cameraView().teardownWithCompletionHandler([&] { torn = true; });
      testsupport::runLoopUntil([&] { return torn; });
    }
    driver.finishAnimations();
    window->setRootViewController(nullptr);
    platform::media::AudioOutput::setDefaultOutput(nullptr);
    CaptureAuthorization::setPrompt({});
    platform::photos::PhotoLibrary::setAuthorizationPrompt({});
    platform::foundation::FileSystemSpace::setSourceForTesting({});
    platform::photos::PhotoLibrary::resetShared();
    StartScreenTest::TearDown();
  }

  AlertController* alert() const { return dynamic_cast<AlertController*>(window->topPresentedViewController()); }
  // The titles of the alert on top, in order; empty when none shows.
  QStringList alertButtons() const {
    QStringList titles;
    if (const AlertController* shown = alert())
      for (const auto& action : shown->actions()) titles << action->title();
    return titles;
  }
  NavigationController& stack() const { return dynamic_cast<NavigationController&>(*window->rootViewController()); }
  SBVocalyneEditorController* editorScreen() const {
    return dynamic_cast<SBVocalyneEditorController*>(stack().topViewController());
  }
  SBCameraController* camera() const {
    return window->rootViewController() ? dynamic_cast<SBCameraController*>(window->topPresentedViewController())
                                        : nullptr;
  }
  bool takesInput() const { return !Application::shared().isIgnoringInteractionEvents(); }
  // Runs the loop, letting every animation end, until `condition` holds.
  bool settleUntil(const std::function<bool()>& condition, double seconds = 60) {
    return driver.waitFor(
        [&] {
          driver.finishAnimations();
          return condition();
        },
        seconds);
  }
  // Moves the virtual clock of the sound device and the camera.
  bool advance(double seconds, const std::function<bool()>& until = {}) {
    return testsupport::advanceCapture(*device, *camera()->mainCameraView().cameraView().captureSession(), seconds,
                                       0.01, until);
  }

  // Start menu: Record New, the classic layouts, the 2x2 one, 15 seconds, Next.
  void startNewProject() {
    ASSERT_TRUE(driver.tap(QStringLiteral("Record New")));
    driver.finishAnimations();
    auto* picker = dynamic_cast<SBVocalyneMainMenuController*>(stack().topViewController());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(driver.tap(picker->mainMenuView().overlayView().classicButton()));
    driver.finishAnimations();
    window->layoutIfNeeded();
    View* twoByTwo = nullptr;
    for (int layout = 1; layout <= 12 && !twoByTwo; ++layout)
      twoByTwo = driver.findByLabel(QStringLiteral("Layout %1, 4 Spots").arg(layout));
    ASSERT_NE(twoByTwo, nullptr);
    ASSERT_TRUE(driver.tap(*twoByTwo));
    driver.finishAnimations();
    ASSERT_TRUE(driver.tap(QStringLiteral("15 seconds")));
    ASSERT_TRUE(driver.tap(QStringLiteral("NEXT")));
    driver.finishAnimations();
    window->layoutIfNeeded();
    ASSERT_NE(editorScreen(), nullptr);
  }

  // Waits until the camera screen runs its capture and, once its preview is ready on the
  // sound device's clock, shows `control` of its bottom bar.
  void waitForCameraControl(platform::ui::Button& (SBCameraBottomBar::*control)() const) {
    ASSERT_TRUE(settleUntil([&] {
      SBCameraController* shown = camera();
      return shown && shown->mainCameraView().cameraView().captureSession() &&
             shown->mainCameraView().cameraView().captureSession()->isRunning();
    }));
    const auto ready = [&] {
      driver.finishAnimations();
      window->layoutIfNeeded();
      return camera()->loadingImageView() == nullptr &&
             driver.isVisible((camera()->mainCameraView().cameraBottomBarView().*control)());
    };
    ASSERT_TRUE(advance(5, ready));
    ASSERT_TRUE(ready());
  }
  // Taps the cell, records a take of about `seconds` on the camera screen, and hands
  // it back to the editor, which opens its Record confirmation.
  void recordTake(int cell, double seconds) {
    SBVocalyneEditorController& editor = *editorScreen();
    ASSERT_TRUE(driver.tap(*editor.recordingVideoViews().at(cell)));
    ASSERT_NO_FATAL_FAILURE(waitForCameraControl(&SBCameraBottomBar::recordButton));
    SBMainCameraView& screen = camera()->mainCameraView();
    ASSERT_TRUE(driver.tap(screen.cameraBottomBarView().recordButton()));
    SBCameraView& cameraView = screen.cameraView();
    ASSERT_TRUE(
        advance(10, [&] { return cameraView.videoFrameWriter() && cameraView.videoFrameWriter()->startedWriting(); }));
    ASSERT_TRUE(cameraView.videoFrameWriter() && cameraView.videoFrameWriter()->startedWriting());
    ASSERT_TRUE(advance(seconds, [&] { return !camera()->isInRecordingMode(); }));
    if (camera()->isInRecordingMode()) {
      ASSERT_TRUE(driver.tap(screen.cameraBottomBarView().recordButton()));
    }
    ASSERT_TRUE(settleUntil([&] { return !camera()->isInRecordingMode(); }));
    ASSERT_TRUE(driver.isVisible(screen.cameraStopOptionView().previewButton()));
    ASSERT_TRUE(driver.tap(screen.cameraStopOptionView().previewButton()));
    ASSERT_TRUE(settleUntil([&] {
      return !camera() && takesInput() && editor.currentMode() == SBVocalyneEditorController::RecordConfirmationMode;
    }));
    ASSERT_TRUE(editor.metaRecordingData());
    EXPECT_NEAR(editor.metaRecordingData()->value(SBRecordingMetadata::durationKey).toDouble(), seconds, 0.1);
  }
  // Plays the screen on the sound device's clock, which the review and the preview follow.
  void play(double seconds) {
    for (double played = 0; played < seconds; played += 0.02) {
      device->advance(0.02);
      testsupport::runLoopFor(0.005);
    }
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  // The cell as the window shows it now.
  QRectF cellOnScreen(int cell) {
    const auto view = editorScreen()->recordingVideoViews().at(cell);
    return view->convertRect(view->bounds(), nullptr);
  }
  // Pixels of the blue "+" an empty cell shows, within the cell on screen.
  int plusPixels(const QImage& shown, int cell) {
    const QRect area = cellOnScreen(cell).toAlignedRect() & shown.rect();
    return testsupport::countWhere(shown.copy(area), testsupport::near(sbAppBlueColor(), 30));
  }
  void acceptTake() {
    ASSERT_TRUE(driver.tap(QStringLiteral("Accept Video")));
    ASSERT_TRUE(settleUntil(
        [&] { return takesInput() && editorScreen()->currentMode() == SBVocalyneEditorController::CreateMode; }, 120));
  }

  std::shared_ptr<platform::audio::NullAudioDevice> device = std::make_shared<platform::audio::NullAudioDevice>();
  std::shared_ptr<platform::audio::DeviceAudioOutput> output = std::make_shared<platform::audio::DeviceAudioOutput>(
      device, platform::media::AudioOutputFormat{studioRoadDeviceRate, 2, 480});
};

TEST_F(SBVocalyneStudioRoadTest, CameraAndMicrophoneAreAskedForInTheProgramsOwnDialogOnce) {
  CaptureAuthorization::setStatus(CaptureMediaType::Video, AuthorizationStatus::NotDetermined);
  CaptureAuthorization::setStatus(CaptureMediaType::Audio, AuthorizationStatus::NotDetermined);
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_TRUE(driver.tap(*editorScreen()->recordingVideoViews().at(0)));
  driver.finishAnimations();
  for (const QString& row : {QStringLiteral("Camera Access"), QStringLiteral("Microphone Access")}) {
    ASSERT_TRUE(driver.tap(row)) << row.toStdString();
    ASSERT_TRUE(settleUntil([&] { return alert() != nullptr; }, 5)) << "no question for " << row.toStdString();
    EXPECT_EQ(alertButtons(), QStringList({QStringLiteral("Don't Allow"), QStringLiteral("Allow")}));
    ASSERT_TRUE(driver.tap(QStringLiteral("Allow")));
    ASSERT_TRUE(settleUntil([&] { return !alert(); }, 5));
  }
  // Both granted: the camera opens for the cell tapped, and the answers outlive the program.
  EXPECT_TRUE(settleUntil([&] { return camera() != nullptr; }, 10));
  EXPECT_EQ(editorScreen()->selectedRecordView(), editorScreen()->recordingVideoViews().at(0).get());
  home.simulateRestart();
  EXPECT_EQ(CaptureAuthorization::status(CaptureMediaType::Video), AuthorizationStatus::Authorized);
  EXPECT_EQ(CaptureAuthorization::status(CaptureMediaType::Audio), AuthorizationStatus::Authorized);
}

TEST_F(SBVocalyneStudioRoadTest, TheInformationScreenChangesAccessAndTheAlertsOpenIt) {
  CaptureAuthorization::setStatus(CaptureMediaType::Audio, AuthorizationStatus::Denied);
  // What an alert's OK opens when access was refused: the program's own page.
  Application::shared().openURL(QUrl(Application::openSettingsURLString));
  ASSERT_TRUE(settleUntil([&] {
    auto* information = dynamic_cast<NavigationController*>(window->topPresentedViewController());
    return information && dynamic_cast<SBAppAccessSettingsController*>(information->topViewController());
  }));
  const auto switchOf = [&](const QString& title) -> Switch* {
    const auto found = driver.findAll(
        [&](const View& view) { return dynamic_cast<const Switch*>(&view) && view.accessibilityLabel() == title; });
    return found.empty() ? nullptr : static_cast<Switch*>(found.front());
  };
  Switch* microphone = switchOf(QStringLiteral("Microphone"));
  Switch* photos = switchOf(QStringLiteral("Photo Library"));
  ASSERT_TRUE(microphone && photos && switchOf(QStringLiteral("Camera")));
  EXPECT_TRUE(switchOf(QStringLiteral("Camera"))->isOn());
  EXPECT_FALSE(microphone->isOn());
  EXPECT_TRUE(photos->isOn());
  ASSERT_TRUE(driver.tap(*microphone));
  ASSERT_TRUE(driver.tap(*photos));
  home.simulateRestart();
  EXPECT_EQ(CaptureAuthorization::status(CaptureMediaType::Audio), AuthorizationStatus::Authorized);
  EXPECT_EQ(platform::photos::PhotoLibrary::authorizationStatus(), platform::photos::AuthorizationStatus::Denied);
}

TEST_F(SBVocalyneStudioRoadTest, TheEditorsCancelGoesBackToTheStartMenu) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_TRUE(driver.tap(QStringLiteral("CANCEL")));
  ASSERT_TRUE(settleUntil([&] { return dynamic_cast<SBVocalyneProjectMenuController*>(stack().topViewController()); }));
  EXPECT_TRUE(driver.isVisible(*driver.find(QStringLiteral("Record New"))));
}

TEST_F(SBVocalyneStudioRoadTest, ARestartFindsTheProjectAndRecordNewAsksBeforeRemovingIt) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  auto project = SBVocalyneAsset::workingVocalyneAsset();
  ASSERT_TRUE(project);
  const QString identifier = project->identifier();
  const QString folder = project->projectURL().toLocalFile();
  project->clipAssetAtIndex(0)->setAudioURL(QUrl::fromLocalFile(folder + QStringLiteral("/take.m4a")));
  project.reset();
  testsupport::runLoopFor(0.1);

  // A new run of the program: nothing in memory survives.
  window->setRootViewController(nullptr);
  SBAsset::reloadManagedObjectContext();
  home.simulateRestart();
  ASSERT_FALSE(SBVocalyneAsset::workingVocalyneAsset());
  launch();
  ASSERT_TRUE(SBVocalyneAsset::workingVocalyneAsset());
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset()->identifier(), identifier);

  ASSERT_TRUE(driver.tap(QStringLiteral("Record New")));
  ASSERT_TRUE(settleUntil([&] { return alert() != nullptr; }));
  EXPECT_EQ(alertButtons(), QStringList({QStringLiteral("Delete"), QStringLiteral("Save"), QStringLiteral("Cancel")}));
  ASSERT_TRUE(driver.tap(QStringLiteral("Cancel")));
  ASSERT_TRUE(settleUntil([&] { return !alert(); }));
  EXPECT_TRUE(QFileInfo::exists(folder));
  ASSERT_TRUE(SBVocalyneAsset::workingVocalyneAsset());
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset()->identifier(), identifier);
}

TEST_F(SBVocalyneStudioRoadTest, TwoTakesFromTheStartMenuToA720pRender) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  ASSERT_TRUE(project);
  ASSERT_EQ(project->dimension(), QSizeF(1280, 720));
  EXPECT_EQ(project->originalDuration(), 15);
  SBVocalyneEditorController& editor = *editorScreen();
  EXPECT_EQ(editor.recordingVideoViews().size(), 4u);
  EXPECT_FALSE(editor.navigationItem().rightBarButtonItem()->isEnabled()) << "nothing to share yet";

  ASSERT_NO_FATAL_FAILURE(recordTake(0, studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(acceptTake());
  const QString firstMerge = project->videoURL().toLocalFile();
  EXPECT_NEAR(testsupport::probeMediaFile(firstMerge).duration, studioRoadTakeSeconds, 0.2);
  EXPECT_EQ(apptest::cellsShowingTheCamera(firstMerge, 4), std::vector<bool>({true, false, false, false}));
  EXPECT_TRUE(editor.recordingVideoViews().at(0)->isRecorded());

  ASSERT_NO_FATAL_FAILURE(recordTake(2, studioRoadTakeSeconds));
  ASSERT_NO_FATAL_FAILURE(acceptTake());
  EXPECT_EQ(apptest::cellsShowingTheCamera(project->videoURL().toLocalFile(), 4),
            std::vector<bool>({true, false, true, false}));

  // The whole project plays in the Preview mode, then the mode closes.
  ASSERT_TRUE(driver.tap(QStringLiteral("Preview")));
  ASSERT_TRUE(settleUntil([&] {
    return takesInput() && editor.currentMode() == SBVocalyneEditorController::PreviewMode && editor.isPlaying();
  }));
  ASSERT_TRUE(driver.tap(QStringLiteral("Close Menu")));
  ASSERT_TRUE(
      settleUntil([&] { return takesInput() && editor.currentMode() == SBVocalyneEditorController::CreateMode; }));

  // Save & Share without an account goes to the share grid, which is not in the app
  // yet; the 720p render is the editor's own route.
  ASSERT_TRUE(driver.tap(QStringLiteral("SAVE & SHARE")));
  const auto clicked = events(QStringLiteral("ClickedShare"));
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0].properties.value(QStringLiteral("WasLoggedIn")).toString(), QStringLiteral("NO"));
  editor.presentRenderOptionsFromFrame({});
  if (View* choice = driver.find(QStringLiteral("720p Video"))) {
    ASSERT_TRUE(driver.tap(*choice));
  }
  ASSERT_TRUE(settleUntil([&] { return !events(QStringLiteral("SharedProject")).empty() && takesInput(); }, 180));

  const QString rendered = editor.renderedDocumentVideoURL().toLocalFile();
  ASSERT_FALSE(rendered.isEmpty());
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(rendered);
  const testsupport::ProbedStream* picture = probed.stream(QStringLiteral("video"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(QSize(picture->width, picture->height), QSize(1280, 720));
  EXPECT_TRUE(probed.stream(QStringLiteral("audio")));
  EXPECT_NEAR(probed.duration, studioRoadTakeSeconds, 0.3);
  for (double seconds : {1.5, 6.5}) {
    EXPECT_EQ(apptest::cellsShowingTheCamera(rendered, 4, seconds), std::vector<bool>({true, false, true, false}))
        << seconds << " s";
  }
}

TEST_F(SBVocalyneStudioRoadTest, AGuideVideoFromTheCamerasPickerOpensItsConfirmationInTheEditor) {
  // The system picker is not in the program yet: this one hands over a 12-second green video.
  const QString picked = home.path() + "/guide.mov";
  testsupport::writeVideoFile(
      picked, {.size = {160, 90}, .frameColours = QList<QColor>(120, Qt::green), .framesPerSecond = 10});
  int pickerShown = 0;
  SBHostServices::Hooks hooks = SBHostServices::hooks();
  hooks.photoPicker = [&](SBPhotoPickerCompletion completion) {
    ++pickerShown;
    QTimer::singleShot(0, [completion, picked] {
      completion({{QStringLiteral("guide-id"), QUrl::fromLocalFile(picked)}});
    });
    return std::make_shared<ViewController>();
  };
  SBHostServices::install(hooks);
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  SBVocalyneEditorController& editor = *editorScreen();

  const auto pickGuideVideo = [&] {
    ASSERT_NO_FATAL_FAILURE(waitForCameraControl(&SBCameraBottomBar::importVideoButton));
    ASSERT_TRUE(driver.tap(camera()->mainCameraView().cameraBottomBarView().importVideoButton()));
    ASSERT_TRUE(settleUntil(
        [&] {
          return !camera() && takesInput() &&
                 editor.currentMode() == SBVocalyneEditorController::GuideVideoConfirmationMode &&
                 editor.guideVideoPlayView();
        },
        60));
  };
  ASSERT_TRUE(driver.tap(*editor.recordingVideoViews().at(0)));
  ASSERT_NO_FATAL_FAILURE(pickGuideVideo());
  EXPECT_EQ(pickerShown, 1);
  EXPECT_EQ(editor.guideVideoPlayView()->superview(), editor.recordingVideoViews().at(0).get())
      << "the placement view lies in the cell";
  EXPECT_EQ(editor.trimMenu().trimClipTimeControl().startTimeButton().currentTitle(), "START: 00:00.0");
  EXPECT_EQ(editor.trimMenu().trimClipTimeControl().endTimeButton().currentTitle(), "END: 00:12.0")
      << "the trim menu holds the whole guide";

  // Back to Camera opens the camera on the same cell; a second pick comes back here.
  ASSERT_TRUE(driver.tap(QStringLiteral("Back to Camera")));
  ASSERT_NO_FATAL_FAILURE(pickGuideVideo());
  EXPECT_EQ(pickerShown, 2);

  ASSERT_TRUE(driver.tap(QStringLiteral("Accept Video")));
  ASSERT_TRUE(
      settleUntil([&] { return takesInput() && editor.currentMode() == SBVocalyneEditorController::CreateMode; }, 120));
  EXPECT_TRUE(editor.recordingVideoViews().at(0)->isRecorded());
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  ASSERT_TRUE(project);
  EXPECT_NEAR(testsupport::probeMediaFile(project->videoURL().toLocalFile()).duration, 12, 0.3);
}

TEST_F(SBVocalyneStudioRoadTest, ATakeShowsInItsOwnCellFromItsReviewThroughThePreview) {
  ASSERT_NO_FATAL_FAILURE(startNewProject());
  ASSERT_GT(plusPixels(driver.screenshot(), 1), 50) << "an empty cell shows its plus";

  // The top-right cell: the review plays the take there, over the project.
  ASSERT_NO_FATAL_FAILURE(recordTake(1, studioRoadTakeSeconds));
  play(1.5);
  QImage shown = driver.screenshot();
  EXPECT_TRUE(apptest::showsTheCamera(shown, cellOnScreen(1))) << "the review";
  EXPECT_FALSE(apptest::showsTheCamera(shown, cellOnScreen(0)));

  ASSERT_NO_FATAL_FAILURE(acceptTake());
  shown = driver.screenshot();
  EXPECT_TRUE(apptest::showsTheCamera(shown, cellOnScreen(1))) << "the editor";
  EXPECT_EQ(plusPixels(shown, 1), 0) << "the editor";
  EXPECT_GT(plusPixels(shown, 0), 50) << "the empty cells keep theirs";

  ASSERT_TRUE(driver.tap(QStringLiteral("Preview")));
  ASSERT_TRUE(settleUntil(
      [&] { return takesInput() && editorScreen()->currentMode() == SBVocalyneEditorController::PreviewMode; }));
  play(1.5);
  shown = driver.screenshot();
  EXPECT_TRUE(apptest::showsTheCamera(shown, cellOnScreen(1))) << "the preview";
  EXPECT_EQ(plusPixels(shown, 1), 0) << "the preview";
}

}  // namespace
