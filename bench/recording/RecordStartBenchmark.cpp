// How long a person waits after pressing Record on the camera screen: the whole studio
// as the program wires it (its host services, its sound device and output, its root
// screen) in a phone window, the camera synthetic and everything on real time. The
// person starts a new 2x2 project of 15 s, taps a cell, waits for the camera and
// presses Record, with the count-in on as a new user has it; each take is stopped soon
// after it starts, too short to keep, and the next press follows. Counters, in ms from
// the press, medians over the presses after the first (the first press's own figures
// are first_*):
//   busy_ms       the disc with its turning wheel shows
//   count_in_ms   the first count-in digit shows (the benchmark's time)
//   recording_ms  the camera file gets its first frame: the take has started
//   digits_ms     recording_ms - count_in_ms: the 4 s count-in, plus the sound
//                 session's latency by which the camera file's start is shifted
// and load1, the machine's load average when the presses ended. Each sound set-up runs
// in a process of its own (the sound system is connected once per process): argument 0
// without a sound server (the program's silent stand-in), 1 on a PulseAudio server the
// benchmark starts with a sine as its microphone.
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "app/SBAppAccessPrompt.h"
#include "app/SBAppHostServices.h"
#include "app/SBAppLaunch.h"
#include "platform/capture/CaptureAuthorization.h"
#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/capture/CaptureSession.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/render/SynchronizedLayer.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Window.h"
#include "studio/common/QXDevice.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/recording/SBCameraBottomBar.h"
#include "studio/recording/SBCameraController.h"
#include "studio/recording/SBCameraCountDownView.h"
#include "studio/recording/SBCameraHeadPhoneView.h"
#include "studio/recording/SBCameraPanelStyle.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBMainCameraView.h"
#include "studio/recording/SBVideoFrameWriter.h"
#include "studio/start/SBVocalyneMainMenuController.h"
#include "studio/start/SBVocalyneMainMenuOverlayView.h"
#include "studio/start/SBVocalyneMainMenuView.h"
#include "tests/app/FirstRunNoticesSeen.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/RunLoop.h"

#include "bench/support/BenchmarkMain.h"
#include "bench/support/ChildProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace platform::ui;

namespace {

constexpr int timedPresses = 7;
// A minute for anything the studio signals, on a loaded machine.
constexpr double patientSeconds = 60;

bool waitUntil(const std::function<bool()>& condition) { return testsupport::runLoopUntil(condition, patientSeconds); }

double loadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').front().toDouble() : 0;
}

// The studio in a window of its own, from the program's root screen, with the camera,
// the microphone and the photo library allowed and the first-run notices seen.
class Studio {
 public:
  Studio() {
    QXDevice::setMainScreen(QXDevice::screenOfWindow(*window_));
    apptest::markFirstRunNoticesSeen();
    platform::capture::CaptureDeviceDiscovery::setSource(platform::capture::CaptureDeviceDiscovery::Source::Synthetic);
    namespace Authorization = platform::capture::CaptureAuthorization;
    Authorization::setStatus(platform::capture::CaptureMediaType::Video,
                             platform::capture::AuthorizationStatus::Authorized);
    Authorization::setStatus(platform::capture::CaptureMediaType::Audio,
                             platform::capture::AuthorizationStatus::Authorized);
    platform::foundation::UserDefaults::standard().setInteger(
        static_cast<int>(platform::photos::AuthorizationStatus::Authorized),
        platform::photos::PhotoLibrary::authorizationStatusKey);
    SBAppHostServices::installSoundDevice();
    SBCameraView::setupAudioSession();
    SBAppHostServices::installServices();
    SBAppHostServices::installSoundOutput();
    SBAppAccessPrompt::install(window_);
    window_->setRootViewController(SBAppLaunch::rootScreen());
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
  }

  // Start menu to the camera screen of the first cell of a new 2x2 project of 15 s.
  bool openCamera() {
    if (!tapWhenShown(SBSonbrixTabBarController::makePlaceHolderIdentifier) ||
        !tapWhenShown(QStringLiteral("Record New")))
      return false;
    SBVocalyneMainMenuController* picker = nullptr;
    if (!waitUntil([&] { return (picker = dynamic_cast<SBVocalyneMainMenuController*>(top())); }) ||
        !tap(picker->mainMenuView().overlayView().classicButton()))
      return false;
    View* twoByTwo = nullptr;
    if (!waitUntil([&] {
          for (int layout = 1; layout <= 12 && !twoByTwo; ++layout)
            twoByTwo = driver_.findByLabel(QStringLiteral("Layout %1, 4 Spots").arg(layout));
          return twoByTwo != nullptr;
        }) ||
        !tap(*twoByTwo) || !tapWhenShown(QStringLiteral("15 seconds")) || !tapWhenShown(QStringLiteral("NEXT")))
      return false;
    SBVocalyneEditorController* editor = nullptr;
    if (!waitUntil([&] { return (editor = dynamic_cast<SBVocalyneEditorController*>(top())); }) ||
        !waitUntil([&] { return !editor->recordingVideoViews().empty(); }) ||
        !tap(*editor->recordingVideoViews().front()))
      return false;
    return waitUntil([&] { return readyToRecord(); });
  }

  struct Press {
    double busy = 0, countIn = 0, recording = 0;
  };
  // Presses Record and times what follows; stops the take once it has started.
  std::optional<Press> pressRecord() {
    SBMainCameraView& screen = camera()->mainCameraView();
    QElapsedTimer sincePress;
    sincePress.start();
    if (!driver_.tap(screen.cameraBottomBarView().recordButton())) return std::nullopt;
    // The first press may ask first, once a run: without sound input whether to go on
    // silent, through a speaker whether to go on without headphones. The person's answer
    // starts the take.
    if (driver_.find(QStringLiteral("No Sound Input"))) {
      View* ok = whenShown(QStringLiteral("OK"));
      sincePress.restart();
      if (!ok || !driver_.tap(*ok)) return std::nullopt;
    }
    if (sbCameraPanelShows(screen.headphoneView())) {
      settle();
      sincePress.restart();
      if (!driver_.tap(screen.headphoneView().continueButton())) return std::nullopt;
    }
    Press press;
    const SBCameraCountDownView& wheel = screen.countDownView();
    if (!waitUntil([&] { return driver_.isVisible(wheel) && wheel.busyIndicator().isAnimating(); }))
      return std::nullopt;
    press.busy = sincePress.nsecsElapsed() / 1e6;
    if (!waitUntil([&] { return countInShows(); })) return std::nullopt;
    press.countIn = sincePress.nsecsElapsed() / 1e6;
    SBCameraView& cameraView = screen.cameraView();
    if (!waitUntil([&] { return cameraView.videoFrameWriter() && cameraView.videoFrameWriter()->startedWriting(); }))
      return std::nullopt;
    press.recording = sincePress.nsecsElapsed() / 1e6;
    // Too short a take to keep: the camera screen drops it and is ready for the next.
    if (!tap(screen.cameraBottomBarView().recordButton()) || !waitUntil([&] { return readyToRecord(); }))
      return std::nullopt;
    return press;
  }

 private:
  ViewController* top() const {
    const ViewController* root = window_->rootViewController();
    const auto* stack = root ? dynamic_cast<NavigationController*>(root->presentedViewController()) : nullptr;
    return stack ? stack->topViewController() : nullptr;
  }
  SBCameraController* camera() const {
    return dynamic_cast<SBCameraController*>(window_->topPresentedViewController());
  }
  bool readyToRecord() {
    settle();
    SBCameraController* shown = camera();
    return shown && shown->mainCameraView().cameraView().captureSession() &&
           shown->mainCameraView().cameraView().captureSession()->isRunning() && !shown->isInRecordingMode() &&
           shown->loadingImageView() == nullptr &&
           shown->mainCameraView().cameraBottomBarView().recordButton().isEnabled() &&
           driver_.isVisible(shown->mainCameraView().cameraBottomBarView().recordButton());
  }
  // Whether a digit of the count-in shows over the preview now.
  bool countInShows() const {
    const auto preview = std::dynamic_pointer_cast<SBVideoPreviewView>(camera()->mainCameraView().videoPreview());
    const auto& digits = preview ? preview->countdownSynchronizedLayer() : nullptr;
    if (!digits) return false;
    for (const auto& digit : digits->sublayers())
      if (!digits->presentationHidden(*digit)) return true;
    return false;
  }
  // Lets every animation end and lays the window out, as a person waits for the screen to rest.
  void settle() {
    driver_.finishAnimations();
    window_->layoutIfNeeded();
  }
  bool tap(View& view) {
    settle();
    return driver_.tap(view);
  }
  // What shows `text` once it shows, the screen at rest; null when it never came.
  View* whenShown(const QString& text) {
    View* shown = nullptr;
    return waitUntil([&] {
      settle();
      return (shown = driver_.find(text)) && driver_.isVisible(*shown);
    })
               ? shown
               : nullptr;
  }
  bool tapWhenShown(const QString& text) {
    View* shown = whenShown(text);
    return shown && driver_.tap(*shown);
  }

  std::shared_ptr<Window> window_ = std::make_shared<Window>();
  TestDriver driver_{*window_};
};

// The child's side: "0:FILE" or "1:FILE" (the sound set-up); the figures go to FILE as JSON.
bool measurePresses(const QString& argument) {
  const bool soundServer = argument.section(QLatin1Char(':'), 0, 0) == QLatin1String("1");
  const QString figuresFile = argument.section(QLatin1Char(':'), 1);
  const QString home = qEnvironmentVariable("HOME");
  std::optional<testsupport::PulseAudioServer> server;
  if (soundServer) {
    server.emplace(home);
    if (!server->waitUntilListening()) {
      std::fprintf(stderr, "pulseaudio cannot start: %s\n", qPrintable(server->output()));
      return false;
    }
    qputenv("PULSE_SERVER", server->address().toUtf8());
  } else {
    qputenv("PULSE_SERVER", QDir(home).filePath(QStringLiteral("no-sound-server")).prepend("unix:").toUtf8());
  }
  Studio studio;
  if (!studio.openCamera()) {
    std::fputs("the camera screen did not open\n", stderr);
    return false;
  }
  std::vector<Studio::Press> presses;
  for (int n = 0; n <= timedPresses; ++n) {
    const auto press = studio.pressRecord();
    if (!press) {
      std::fprintf(stderr, "press %d did not start a take\n", n + 1);
      return false;
    }
    presses.push_back(*press);
  }
  const auto medianOf = [&](double Studio::Press::*figure) {
    std::vector<double> values;
    for (std::size_t n = 1; n < presses.size(); ++n) values.push_back(presses[n].*figure);
    return benchsupport::median(std::move(values));
  };
  const QJsonObject figures{{QStringLiteral("busy_ms"), medianOf(&Studio::Press::busy)},
                            {QStringLiteral("count_in_ms"), medianOf(&Studio::Press::countIn)},
                            {QStringLiteral("recording_ms"), medianOf(&Studio::Press::recording)},
                            {QStringLiteral("first_busy_ms"), presses.front().busy},
                            {QStringLiteral("first_count_in_ms"), presses.front().countIn},
                            {QStringLiteral("first_recording_ms"), presses.front().recording},
                            {QStringLiteral("load1"), loadAverage()}};
  QFile out(figuresFile);
  return out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(figures).toJson()) > 0;
}

const benchsupport::ChildSide presses(QStringLiteral("record-presses"), measurePresses);

void BM_RecordPressToCountIn(benchmark::State& state) {
  const QTemporaryDir folder;
  const QString figuresFile = folder.filePath(QStringLiteral("figures.json"));
  for (auto _ : state) {
    if (!presses.run(QStringLiteral("%1:%2").arg(state.range(0)).arg(figuresFile)))
      return state.SkipWithError(state.range(0) ? "no take on the PulseAudio server (see its error above)"
                                                : "no take without a sound server (see the error above)");
    QFile in(figuresFile);
    if (!in.open(QIODevice::ReadOnly)) return state.SkipWithError("no figures");
    const QJsonObject figures = QJsonDocument::fromJson(in.readAll()).object();
    for (auto it = figures.begin(); it != figures.end(); ++it) state.counters[it.key().toStdString()] = it->toDouble();
    state.counters["digits_ms"] = figures.value(QStringLiteral("recording_ms")).toDouble() -
                                  figures.value(QStringLiteral("count_in_ms")).toDouble();
    state.SetIterationTime(figures.value(QStringLiteral("count_in_ms")).toDouble() / 1000);
  }
}

}  // namespace

BENCHMARK(BM_RecordPressToCountIn)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
