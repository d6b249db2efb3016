#pragma once

#include "SonbrixKit/root/SBSonbrixTabBarController.h"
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
#include "platform/ui/views/ActivityIndicatorView.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/editor/SBEditorTrimMenuView.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/editor/SBVocalyneEditorTrimClipMenu.h"
#include "studio/editor/SBVocalyneEditorTrimMenu.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/preview/SBVocalyneClipVideoPlayerView.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBCameraBottomBar.h"
#include "studio/recording/SBCameraController.h"
#include "studio/recording/SBCameraCountDownView.h"
#include "studio/recording/SBCameraStopOptionView.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBMainCameraView.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/recording/SBTakeTiming.h"
#include "studio/recording/SBVideoFrameWriter.h"
#include "studio/start/SBVocalyneProjectMenuController.h"
#include "tests/app/CameraCellProbe.h"
#include "tests/app/FirstRunNoticesSeen.h"
#include "tests/studio/start/StartScreenTestSupport.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/ImageProbe.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"
#include "tests/support/SyntheticCapture.h"
#include "tests/support/VideoFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace roadtest {

using namespace platform::ui;
using platform::audio::AudioPortType;
using platform::capture::AuthorizationStatus;
using platform::capture::CaptureMediaType;
namespace CaptureAuthorization = platform::capture::CaptureAuthorization;

constexpr double studioRoadDeviceRate = 48000;
constexpr double studioRoadTakeSeconds = 8;
// Accepting a take renders the project's video anew, which on a machine busy with other
// work takes minutes: only a hang outlasts this.
constexpr double studioRoadAcceptSeconds = 4 * testsupport::patientWaitSeconds;

// The toolbar's menus: the button that opens each, its mode, and the button that closes it.
struct ToolbarMenu {
  const char* button;
  int mode;
  const char* close;
};
inline const ToolbarMenu toolbarMenus[] = {{"Video Filters", SBVocalyneEditorController::FiltersMode, "Close Menu"},
                                           {"Border Style", SBVocalyneEditorController::StyleMode, "Close Menu"},
                                           {"Sound", SBVocalyneEditorController::SoundMode, "Close Sound Menu"},
                                           {"Watermark", SBVocalyneEditorController::WatermarkMode, "Close Menu"},
                                           {"Preview", SBVocalyneEditorController::PreviewMode, "Close Menu"}};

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
    apptest::markFirstRunNoticesSeen();
    auto& settings = SBVocalyneSettings::sharedSettings();
    settings.setRatioType(1);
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
  // The window's first screen as the program starts, the social root, and its make
  // tab picked: the studio's start menu comes up over the root.
  void launch() {
    window->setRootViewController(SBAppLaunch::rootScreen());
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    driver.finishAnimations();
    ASSERT_TRUE(driver.tap(SBSonbrixTabBarController::makePlaceHolderIdentifier));
    ASSERT_TRUE(settleUntil(
        [&] { return dynamic_cast<NavigationController*>(window->rootViewController()->presentedViewController()); }));
  }
  void TearDown() override {
    if (SBCameraController* shown = camera()) {
      const testsupport::CompletionFlag torn;
      shown->mainCameraView().cameraView().teardownWithCompletionHandler([torn] { torn.set(); });
      torn.wait();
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
  // The studio's stack over the social root.
  NavigationController& stack() const {
    return dynamic_cast<NavigationController&>(*window->rootViewController()->presentedViewController());
  }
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
    ASSERT_NO_FATAL_FAILURE(openLengthPicker());
    ASSERT_TRUE(driver.tap(QStringLiteral("15 seconds")));
    ASSERT_TRUE(driver.tap(QStringLiteral("NEXT")));
    driver.finishAnimations();
    window->layoutIfNeeded();
    ASSERT_NE(editorScreen(), nullptr);
  }
  // Start menu: Record New, the shaped layouts, the one of `identifier`, 15 seconds, Next.
  void startShapedProject(const QString& identifier) {
    ASSERT_TRUE(driver.tap(QStringLiteral("Record New")));
    driver.finishAnimations();
    auto* picker = dynamic_cast<SBVocalyneMainMenuController*>(stack().topViewController());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(driver.tap(picker->mainMenuView().overlayView().uniqueButton()));
    driver.finishAnimations();
    window->layoutIfNeeded();
    const QVariantList& layouts = picker->frameArray();
    const auto found = std::ranges::find_if(layouts, [&](const QVariant& layout) {
      return layout.toMap().value(SBGridKey::identifier).toString() == identifier;
    });
    ASSERT_NE(found, layouts.end());
    const int index = int(found - layouts.begin());
    const int cells = int(SBFrameFactory().generateFrames(found->toMap()).size());
    View* cell = driver.findByLabel(QStringLiteral("Layout %1, %2 Spots").arg(index + 1).arg(cells));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(driver.tap(*cell));
    driver.finishAnimations();
    ASSERT_TRUE(driver.tap(QStringLiteral("15 seconds")));
    ASSERT_TRUE(driver.tap(QStringLiteral("NEXT")));
    driver.finishAnimations();
    window->layoutIfNeeded();
    ASSERT_NE(editorScreen(), nullptr);
  }

  // From the layout picker Record New opened: the classic layouts, the 2x2 one.
  void openLengthPicker() {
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
    window->layoutIfNeeded();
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
    // The press is answered at once, before the preview and the microphone are ready.
    EXPECT_TRUE(driver.isVisible(screen.countDownView()) && screen.countDownView().busyIndicator().isAnimating());
    SBCameraView& cameraView = screen.cameraView();
    // Until the take, the wheel turns or the preview plays: never a still screen.
    const auto preview = std::dynamic_pointer_cast<SBVideoPreviewView>(screen.videoPreview());
    ASSERT_TRUE(preview);
    const auto previewPlays = [&] {
      const auto& player = preview->player();
      // Before its start the player holds its first instant still.
      return player && player->rate() > 0 && player->currentTime().seconds() > SBTakeTiming::previewLead;
    };
    double stillSeconds = 0;
    ASSERT_TRUE(advance(10, [&] {
      if (!driver.isVisible(screen.countDownView()) && !previewPlays()) stillSeconds += 0.01;
      return cameraView.videoFrameWriter() && cameraView.videoFrameWriter()->startedWriting();
    }));
    ASSERT_TRUE(cameraView.videoFrameWriter() && cameraView.videoFrameWriter()->startedWriting());
    EXPECT_LT(stillSeconds, 0.05) << "seconds with neither the wheel nor the playing preview";
    EXPECT_TRUE(settleUntil([&] { return !driver.isVisible(screen.countDownView()); }))
        << "the wheel gives way to the take";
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
  // A green video of 12 seconds, `name` among the person's videos.
  static void writeGuideVideo(const QString& name) {
    const QString file = qEnvironmentVariable("XDG_VIDEOS_DIR") + "/" + name;
    QDir().mkpath(QFileInfo(file).path());
    testsupport::writeVideoFile(
        file, {.size = {160, 90}, .frameColours = QList<QColor>(120, Qt::green), .framesPerSecond = 10});
  }
  // From the camera screen: the video `name` chosen in the studio's picker (where
  // `inPicker` runs first) through its preview, up to the editor's Guide-video
  // confirmation with the video placed in its cell.
  void pickGuideVideo(const QString& name, const std::function<void()>& inPicker = {}) {
    ASSERT_NO_FATAL_FAILURE(waitForCameraControl(&SBCameraBottomBar::importVideoButton));
    ASSERT_TRUE(driver.tap(camera()->mainCameraView().cameraBottomBarView().importVideoButton()));
    ASSERT_TRUE(settleUntil([&] { return driver.find(name) != nullptr; }));
    if (inPicker) {
      ASSERT_NO_FATAL_FAILURE(inPicker());
    }
    ASSERT_TRUE(driver.tap(name));
    ASSERT_TRUE(settleUntil([&] { return driver.find(QStringLiteral("USE")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("USE")));
    ASSERT_TRUE(settleUntil(
        [&] {
          SBVocalyneEditorController* editor = editorScreen();
          return !camera() && takesInput() && editor &&
                 editor->currentMode() == SBVocalyneEditorController::GuideVideoConfirmationMode &&
                 editor->guideVideoPlayView();
        },
        60));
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
  // Accepts the take on the editor's Record confirmation; a failed merge shows its alert.
  void acceptTake() {
    ASSERT_TRUE(driver.tap(QStringLiteral("Accept Video")));
    const auto accepted = [&] {
      return takesInput() && editorScreen()->currentMode() == SBVocalyneEditorController::CreateMode;
    };
    ASSERT_TRUE(settleUntil([&] { return accepted() || alert(); }, studioRoadAcceptSeconds));
    ASSERT_EQ(alert(), nullptr) << "the take was not accepted: " << alert()->message().toStdString();
  }

  // Opens each toolbar menu and closes it again, each time until the editor is back in
  // `mode` and takes input; `back` then judges what the editor shows.
  void closeEveryMenuBackTo(int mode, const std::function<void()>& back) {
    SBVocalyneEditorController& editor = *editorScreen();
    for (const ToolbarMenu& menu : toolbarMenus) {
      SCOPED_TRACE(menu.button);
      ASSERT_TRUE(driver.tap(QString::fromLatin1(menu.button)));
      ASSERT_TRUE(settleUntil([&] { return takesInput() && editor.currentMode() == menu.mode; }));
      ASSERT_TRUE(driver.tap(QString::fromLatin1(menu.close)));
      ASSERT_TRUE(settleUntil([&] { return takesInput() && editor.currentMode() == mode; }));
      ASSERT_NO_FATAL_FAILURE(back());
    }
  }
  // Each toolbar menu opened over the review of the take in `cell` closes back to that
  // review: Accept and Redo on the bar, its trim menu, the grid laid out as in the review
  // and the take playing in its cell.
  void expectEveryMenuClosesBackToTheReview(int cell) {
    SBVocalyneEditorController& editor = *editorScreen();
    const QRectF reviewedCell = cellOnScreen(cell);
    closeEveryMenuBackTo(SBVocalyneEditorController::RecordConfirmationMode, [&] {
      EXPECT_TRUE(driver.findByLabel(QStringLiteral("Accept Video")));
      EXPECT_TRUE(driver.findByLabel(QStringLiteral("Re-Record video")));
      const SBEditorTrimMenuView* trim = editor.mainEditorView().trimMenuView();
      EXPECT_TRUE(trim && driver.isVisible(*trim));
      EXPECT_EQ(cellOnScreen(cell), reviewedCell) << "the grid is laid out as in the review";
      play(1.5);
      EXPECT_TRUE(apptest::showsTheCamera(driver.screenshot(), cellOnScreen(cell)))
          << "the take plays in its cell again";
    });
  }

  std::shared_ptr<platform::audio::NullAudioDevice> device = std::make_shared<platform::audio::NullAudioDevice>();
  std::shared_ptr<platform::audio::DeviceAudioOutput> output = std::make_shared<platform::audio::DeviceAudioOutput>(
      device, platform::media::AudioOutputFormat{studioRoadDeviceRate, 2, 480});
};

// The same road in a window of the test's size: a phone's or a wide desktop window.
class SBVocalyneStudioWindowTest : public SBVocalyneStudioRoadTest, public ::testing::WithParamInterface<QSizeF> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SBVocalyneStudioRoadTest::SetUp());
    window->transitionToSize(GetParam());
    window->layoutIfNeeded();
    driver.finishAnimations();
  }
};

// The windows a screen is tried in: a phone's, 375 x 667, and a wide one, 1280 x 720.
inline auto studioWindows() { return ::testing::Values(QSizeF(375, 667), QSizeF(1280, 720)); }
inline std::string studioWindowName(const ::testing::TestParamInfo<QSizeF>& info) {
  return QStringLiteral("%1x%2").arg(info.param.width()).arg(info.param.height()).toStdString();
}

}  // namespace roadtest
