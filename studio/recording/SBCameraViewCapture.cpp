// The camera view's capture side: the shared resources, loading, cameras, flash,
// the preview's monitor taps and teardown.
#include "platform/audio/AudioSession.h"
#include "platform/capture/CaptureAudioDataOutput.h"
#include "platform/capture/CaptureDeviceInput.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/CaptureVideoDataOutput.h"
#include "platform/capture/CaptureVideoPreviewLayer.h"
#include "platform/foundation/DispatchQueue.h"
#include "studio/audio/SBAudioPanningFilter.h"
#include "studio/audio/SBAudioStreamWriter.h"
#include "studio/audio/SBAudioTapProcessor.h"
#include "studio/audio/SBInputMonitor.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/Logging.h"
#include "studio/recording/SBCameraRecordPreview.h"
#include "studio/recording/SBCameraResources.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBVideoFrameCache.h"
#include "studio/recording/SBVideoFrameWriter.h"

#include <QElapsedTimer>

using platform::capture::CameraPosition;
using platform::capture::CaptureConnection;
using platform::capture::CaptureMediaType;
using platform::capture::CaptureOutput;
using platform::capture::CaptureSampleBuffer;
using platform::capture::CaptureSession;
using platform::foundation::DispatchQueue;
using platform::foundation::NotificationCenter;

namespace {

// One pointer for the whole process, shared by all camera views and returned by reference so that
// callers can replace it. It stays null until one of the load functions fills it, hence the null
// checks in the methods below.
std::shared_ptr<SBCameraResources>& sharedResources() {
  static std::shared_ptr<SBCameraResources> resources;
  return resources;
}

// Outlives each view, so a new view starts with the camera last picked through setFrontCamera().
// Until then it is false, the back camera.
std::atomic<bool>& rememberedCamera() {
  static std::atomic<bool> front = false;
  return front;
}

// Upper limit for fps_: a device that offers 60 is used at 30, one that offers 24 at 24.
constexpr int framesPerSecond = 30;

}  // namespace

// Hands the outputs' samples to the view while it lives; the view cuts it off
// in its destructor, waiting for a call in progress.
class SBCameraView::CaptureReceiver final : public platform::capture::CaptureOutputDelegate {
 public:
  explicit CaptureReceiver(SBCameraView* view) : view_(view) {}

  void detach() {
    std::lock_guard lock(mutex_);
    view_ = nullptr;
  }

  void captureOutput(CaptureOutput& output, const CaptureSampleBuffer& buffer, CaptureConnection&) override {
    // Held during the whole call into the view, which is what makes detach() wait. It also keeps
    // video and audio deliveries, which arrive on two queues, from running in the view at the same
    // time. The mutex is not recursive, so nothing called from here may call detach().
    std::lock_guard lock(mutex_);
    if (!view_) return;
    // A sample without the buffer that fits its output's media type is dropped.
    if (output.mediaType() == CaptureMediaType::Video && buffer.pixelBuffer) {
      view_->captureVideoFrame(buffer.pixelBuffer, buffer.presentationTime);
    } else if (output.mediaType() == CaptureMediaType::Audio && buffer.audioBuffer) {
      view_->captureAudioBuffer(buffer.audioBuffer);
    }
  }

 private:
  std::mutex mutex_;
  SBCameraView* view_;
};

// The receiver gets a plain pointer to the view, and the destructor cuts that link. The audio
// quality setting is read here, at construction.
SBCameraView::SBCameraView(const QRectF& frame)
    : View(frame, std::make_shared<platform::capture::CaptureVideoPreviewLayer>()),
      receiver_(std::make_shared<CaptureReceiver>(this)),
      recordAudioHQ_(SBVocalyneSettings::sharedSettings().recordHQAudio()) {
  setUpSubviews();
}

SBCameraView::~SBCameraView() {
  // Detaching comes first, so that no later sample can enter the view while the wait below empties
  // the queue. That wait is synchronous on a serial queue, so the destructor must not run on the
  // video capture queue itself.
  receiver_->detach();
  // Nothing may still reach the frame cache on the capture queue.
  videoCaptureQueue().sync([this] { videoPreviewFrames_.reset(); });
}

// One serial queue for all views, alive until the process ends. Frames and changes to the frame
// cache run on it one at a time, in the order they were queued.
DispatchQueue& SBCameraView::videoCaptureQueue() {
  static const auto queue = DispatchQueue::serial(QStringLiteral("co.sonbrix.videocapture"));
  return *queue;
}

DispatchQueue& SBCameraView::audioCaptureQueue() {
  static const auto queue = DispatchQueue::serial(QStringLiteral("co.sonbrix.audiocapture"));
  return *queue;
}

// Creation is put off to the main queue, so the resources may still be null when this returns.
// Existing ones are kept, unlike in reloadCameraResources().
void SBCameraView::loadCameraResources() {
  DispatchQueue::main().async([] {
    if (!sharedResources()) sharedResources() = std::make_shared<SBCameraResources>();
  });
}

// Replaces the pointer at once. Whoever still holds the old resources keeps them alive until
// letting go.
void SBCameraView::reloadCameraResources() { sharedResources() = std::make_shared<SBCameraResources>(); }

std::shared_ptr<SBCameraResources> SBCameraView::cameraResources() { return sharedResources(); }

bool SBCameraView::rememberedFrontCamera() { return rememberedCamera(); }

std::shared_ptr<CaptureSession> SBCameraView::captureSession() const {
  return sharedResources() ? sharedResources()->captureSession() : nullptr;
}

QRectF SBCameraView::recordingFrame() const {
  std::lock_guard lock(captureMutex_);
  return recordingFrame_;
}

// Loads at once if no audio tap is alive; otherwise it returns and loads from a later notification
// on the main queue. The handler owns copies of the preview and completion until then.
void SBCameraView::loadWithPreview(std::shared_ptr<SBCameraRecordPreview> preview, const QRectF& recordingFrame,
                                   std::function<void(bool)> completion) {
  if (SBAudioTapProcessor::tapCounter() <= 0) {
    loadInternal(std::move(preview), recordingFrame, std::move(completion));
    return;
  }
  // The editor's player still holds taps: capture waits until the last one is gone.
  auto fired = std::make_shared<bool>(false);
  tapObservation_ = NotificationCenter::defaultCenter().addObserver(
      SBAudioTapProcessor::tapFinalizedNotification, nullptr, &DispatchQueue::main(),
      [this, fired, preview, recordingFrame, completion](const platform::foundation::Notification&) {
        // Another tap can be finalized before the queued removal below has run; the flag keeps
        // that from loading a second time.
        if (*fired) return;
        *fired = true;
        // Removed afterwards: dropping the observation here would destroy the running handler.
        DispatchQueue::main().async([this, alive = std::weak_ptr<int>(lifetime_)] {
          // The view may be destroyed before this block gets its turn; the expired weak pointer
          // then keeps it from touching the member.
          if (alive.lock()) tapObservation_.reset();
        });
        loadInternal(preview, recordingFrame, completion);
      });
}

void SBCameraView::observeCaptureSession() {
  auto& center = NotificationCenter::defaultCenter();
  // Drops the observations of an earlier load, so loading again does not report each event twice.
  captureObservations_.clear();
  // Observed from load to teardown, whatever session the resources hold by then.
  captureObservations_.push_back(center.addObserver(
      CaptureSession::runtimeErrorNotification, nullptr, &DispatchQueue::main(),
      [this](const platform::foundation::Notification& notification) {
        // Compared with the session in use at the time of the event, so a session replaced by
        // reloadCameraResources() is ignored.
        if (notification.sender != captureSession().get()) return;
        SBAppAnalytics::sharedInstance().track(CaptureSession::runtimeErrorNotification, notification.userInfo);
        NotificationCenter::defaultCenter().post(sessionErrorNotification, this);
      }));
  // The start and the end of an interruption both reach the view's listeners under the one name
  // interruptNotification.
  for (const QString& name :
       {CaptureSession::wasInterruptedNotification, CaptureSession::interruptionEndedNotification}) {
    captureObservations_.push_back(center.addObserver(
        name, nullptr, &DispatchQueue::main(), [this](const platform::foundation::Notification& notification) {
          if (notification.sender != captureSession().get()) return;
          SBAppAnalytics::sharedInstance().track(CaptureSession::wasInterruptedNotification, notification.userInfo);
          NotificationCenter::defaultCenter().post(interruptNotification, this);
        }));
  }
}

// The shared resources must exist, and callers wrap this in beginConfiguration() and
// commitConfiguration(). False means that the camera is missing or the session refused it; the
// session and fps_ are then unchanged.
bool SBCameraView::addCameraInput(bool front) {
  const auto& resources = *sharedResources();
  const auto& input = front ? resources.frontVideoDeviceInput() : resources.backVideoDeviceInput();
  if (!input || !resources.captureSession()->canAddInput(input)) return false;
  resources.captureSession()->addInput(input);
  // recordingDimension() depends on the clips of vocalyneAsset_, so loadInternal() sets that asset
  // before it adds a camera.
  SBCameraResources::configureCaptureDevice(*input->device(), framesPerSecond, recordingDimension());
  const auto ranges = input->device()->activeFormat().videoSupportedFrameRateRanges;
  // The cast cuts off the fraction: a maximum of 29.97 gives 29. Without a reported range fps_
  // keeps its value.
  if (!ranges.empty()) fps_ = std::min(framesPerSecond, static_cast<int>(ranges.front().maxFrameRate));
  return true;
}

// Runs in two halves. The first sets up assets, audio and the capture session and starts it before
// returning; the second, queued on the main queue, loads the preview and only then starts the
// monitor, hides the loading views and calls completion.
void SBCameraView::loadInternal(std::shared_ptr<SBCameraRecordPreview> preview, const QRectF& frame,
                                std::function<void(bool)> completion) {
  QElapsedTimer elapsed;
  elapsed.start();
  if (!sharedResources()) sharedResources() = std::make_shared<SBCameraResources>();
  // This copy keeps the resources alive to the end of the function.
  const auto resources = sharedResources();
  isLoading_ = true;
  vocalyneAsset_ = SBVocalyneAsset::workingVocalyneAsset();
  previewView_ = std::move(preview);
  clipAsset_ = vocalyneAsset_ ? vocalyneAsset_->clipAssetWithFrame(frame) : nullptr;
  setWriters(nullptr, nullptr);
  updateRecordingFrame(frame);
  observeCaptureSession();
  loadingCameraView_->setAlpha(1);
  loadingCameraView_->startAnimating();

  frontFacingCamera_ = rememberedCamera().load();
  // Can deactivate and reactivate the audio session, so it comes before the capture session is
  // configured and started.
  setPreferredIOBufferSize();
  preferInputToRecordFrom();
  const auto session = resources->captureSession();
  previewLayer().setSession(session);
  session->beginConfiguration();
  if (!addCameraInput(frontFacingCamera_)) {
    // Falls back to the other camera without changing the remembered choice. If front is
    // remembered but only the back one can be added, frontFacingCamera_ becomes false here, and
    // the next load tries the front again.
    if (addCameraInput(!frontFacingCamera_)) frontFacingCamera_ = !rememberedCamera().load();
  }
  qCInfo(lcCameraCapture, "videoDeviceInput %f", elapsed.elapsed() / 1000.0);
  if (resources->audioDeviceInput() && session->canAddInput(resources->audioDeviceInput()))
    session->addInput(resources->audioDeviceInput());
  const auto videoOutput = resources->videoDataOutput();
  if (session->canAddOutput(videoOutput)) {
    session->addOutput(videoOutput);
    // The queue is a static object that no shared pointer may delete, hence the empty deleter.
    videoOutput->setSampleBufferDelegate(receiver_, std::shared_ptr<DispatchQueue>(&videoCaptureQueue(), [](auto*) {}));
    videoOutput->connection().setEnabled(true);
  }
  qCInfo(lcCameraCapture, "videoDataOutput %f", elapsed.elapsed() / 1000.0);
  const auto audioOutput = resources->audioDataOutput();
  if (session->canAddOutput(audioOutput)) {
    session->addOutput(audioOutput);
    audioOutput->setSampleBufferDelegate(receiver_, std::shared_ptr<DispatchQueue>(&audioCaptureQueue(), [](auto*) {}));
    // The audio output is attached but its connection starts disabled, unlike the video one, so
    // loading alone delivers no audio samples.
    audioOutput->connection().setEnabled(false);
  }
  session->commitConfiguration();
  chooseMicrophoneDataSource();
  session->startRunning();

  auto& settings = SBVocalyneSettings::sharedSettings();
  if (!isSpeakerOutput()) {
    applyStoredInputGain(true);
    if (settings.inputMonitorOn()) {
      // Only prepared here; finishLoad starts it once the preview is ready.
      inputMonitor_ = std::make_unique<SBInputMonitor>();
      inputMonitor_->setMultiplier(settings.audioInputMultiplier());
      inputMonitor_->setPanning(static_cast<int>(settings.audioInputPan()));
    }
  }
  qCInfo(lcCameraCapture, "audioDataOutput %f", elapsed.elapsed() / 1000.0);
  // Created on the capture queue, where the destructor and the teardown also release it, so no
  // frame being handled there sees the cache change.
  if (settings.useFasterRecordPath())
    videoCaptureQueue().sync([this] { videoPreviewFrames_ = std::make_unique<SBVideoFrameCache>(); });

  // If the view is destroyed before this runs, the load ends silently and completion is not
  // called.
  DispatchQueue::main().async([this, alive = std::weak_ptr<int>(lifetime_), completion] {
    if (!alive.lock()) return;
    // Must come before the preview loads: clearing afterwards would drop taps added through
    // addMetronomeTap() and addVideoClipTap() during that load.
    monitorTaps_.clear();
    const auto finishLoad = [this, alive, completion] {
      // Checked again because the preview may finish after the view is gone.
      if (!alive.lock()) return;
      // Observed only from here on, so the audio changes made during the load do not trigger
      // microphoneRouteChanged().
      observeRouteChanges();
      if (inputMonitor_ && SBVocalyneSettings::sharedSettings().inputMonitorOn())
        inputMonitor_->setupAndStartMonitor(true);
      hideLoadingViews();
      isLoading_ = false;
      if (completion) completion(true);
    };
    if (previewView_ && vocalyneAsset_) {
      previewView_->loadVocalyne(vocalyneAsset_, *this, finishLoad);
    } else {
      finishLoad();
    }
  });
}

// Stores the frame with its vertical origin moved to the opposite edge. In a project 640 high, a
// frame at y 0 with height 200 is stored at y 440. Without an asset its own bottom edge serves as
// the height, so y becomes 0. The lock is released before the preview is called.
void SBCameraView::updateRecordingFrame(const QRectF& frame) {
  if (vocalyneAsset_) clipAsset_ = vocalyneAsset_->clipAssetWithFrame(frame);
  const double height = vocalyneAsset_ ? vocalyneAsset_->dimension().height() : frame.bottom();
  {
    std::lock_guard lock(captureMutex_);
    recordingFrame_ = QRectF(frame.x(), height - frame.bottom(), frame.width(), frame.height());
  }
  if (previewView_ && clipAsset_) previewView_->updateRecordingClip(clipAsset_);
}

// On screens at least 667 high the clip count decides: up to one clip gets 1920x1080, more get
// 1280x720. On smaller ones the largest share of the project's width or height that a clip takes
// is scaled by the project width. With a width of 1280, a share of 0.5 gives 640 and so 640x480; a
// share of 1 gives 1280x720.
QSize SBCameraView::recordingDimension() const {
  if (QXDevice::mainScreen().bounds.height() >= 667) {
    const bool oneClip = !vocalyneAsset_ || vocalyneAsset_->clips().size() < 2;
    return oneClip ? QSize(1920, 1080) : QSize(1280, 720);
  }
  const QSizeF project = vocalyneAsset_ ? vocalyneAsset_->dimension() : QSizeF(1, 1);
  double widest = 0;
  double tallest = 0;
  if (vocalyneAsset_) {
    for (const auto& clip : vocalyneAsset_->clips()) {
      widest = std::max(widest, clip->frame().width() / project.width());
      tallest = std::max(tallest, clip->frame().height() / project.height());
    }
  }
  const double side = std::max(widest, tallest) * project.width();
  if (side <= 640) return {640, 480};
  if (side <= 960) return {960, 540};
  return {1280, 720};
}

// Goes by the inputs really attached to the session, not by frontFacingCamera_. Null if there are
// no resources or no camera is attached, which the flash methods rely on.
std::shared_ptr<platform::capture::CaptureDevice> SBCameraView::activeDevice() const {
  const auto resources = sharedResources();
  if (!resources) return nullptr;
  const auto inputs = resources->captureSession()->inputs();
  for (const auto& wanted : {resources->frontVideoDeviceInput(), resources->backVideoDeviceInput()}) {
    if (wanted && std::find(inputs.begin(), inputs.end(), wanted) != inputs.end()) return wanted->device();
  }
  return nullptr;
}

void SBCameraView::startRunning() {
  if (const auto session = captureSession()) session->startRunning();
}

void SBCameraView::stopRunning() {
  // Recording is ended while the session still runs; the stored input format is then cleared under
  // the lock, and the monitor and session stop last.
  stopRecording();
  {
    std::lock_guard lock(captureMutex_);
    audioInputFormatBlk_ = nullptr;
  }
  if (inputMonitor_) inputMonitor_->stop();
  if (const auto resources = sharedResources()) resources->stopRunning();
}

void SBCameraView::setFrontCamera(bool front) {
  const auto session = captureSession();
  // Does nothing unless the session is running and the side changes, so a call before loading does
  // not alter the remembered camera either.
  if (!session || !session->isRunning() || front == frontFacingCamera_) return;
  rememberedCamera() = front;
  const auto& resources = *sharedResources();
  session->beginConfiguration();
  // The old camera is removed first, since the session may refuse a second one while it is still
  // attached. Both changes belong to one configuration and take effect together at the commit.
  session->removeInput(front ? resources.backVideoDeviceInput() : resources.frontVideoDeviceInput());
  addCameraInput(front);
  frontFacingCamera_ = front;
  session->commitConfiguration();
  chooseMicrophoneDataSource();
}

void SBCameraView::chooseMicrophoneDataSource() {
  // The built-in microphone on the side of the camera in use records the take.
  const QString side = frontFacingCamera_ ? QStringLiteral("Front") : QStringLiteral("Back");
  auto& session = platform::audio::AudioSession::sharedInstance();
  for (const auto& source : session.inputDataSources()) {
    // Matched by a case-sensitive part of the name, using frontFacingCamera_, so callers update
    // that flag first. The first match ends the search even if setting it fails; with no match the
    // current source stays.
    if (!source.dataSourceName.contains(side)) continue;
    platform::foundation::Error error;
    if (!session.setInputDataSource(source, &error))
      qCWarning(lcCameraCapture) << "Cannot choose the microphone:" << error.description();
    return;
  }
}

bool SBCameraView::hasFlash() const {
  const auto device = activeDevice();
  return device && device->hasFlash();
}

// Reads the torch mode, not the flash mode, although setFlashOn() sets both.
bool SBCameraView::isFlashOn() const {
  const auto device = activeDevice();
  return device && device->torchMode() == platform::capture::TorchMode::On;
}

void SBCameraView::setFlashOn(bool on) {
  const auto device = activeDevice();
  const auto mode = on ? platform::capture::TorchMode::On : platform::capture::TorchMode::Off;
  if (!device || !device->hasFlash() || !device->isFlashModeSupported(mode)) return;
  platform::foundation::Error error;
  // The device's modes may be changed only between this lock and the unlock below. If the lock is
  // refused, nothing has been changed and there is nothing to release.
  if (!device->lockForConfiguration(&error)) {
    qCWarning(lcCameraCapture) << "Cannot set the flash:" << error.description();
    return;
  }
  if (device->isTorchModeSupported(mode)) device->setTorchMode(mode);
  device->setFlashMode(mode);
  device->unlockForConfiguration();
}

bool SBCameraView::hasMonitorTap() const {
  return SBVocalyneSettings::sharedSettings().inputMonitorOn() && !isSpeakerOutput();
}

std::shared_ptr<SBAudioTapProcessor> SBCameraView::addMetronomeTap() {
  auto tap = std::make_shared<SBAudioTapProcessor>();
  tap->setAudioFilter(std::make_shared<SBAudioPanningFilter>());
  tap->setVolume(1.0);
  const auto pan = static_cast<double>(SBVocalyneSettings::sharedSettings().audioMonitorMetronomePan());
  tap->setPan(pan);
  tap->setMetadata({{QStringLiteral("volume"), 1}, {QStringLiteral("pan"), pan}});
  // The list shares ownership of the tap until the next load or the teardown clears it.
  monitorTaps_.push_back(tap);
  return tap;
}

std::shared_ptr<SBAudioTapProcessor> SBCameraView::addVideoClipTap(const QString& spotID) {
  auto tap = std::make_shared<SBAudioTapProcessor>();
  tap->setAudioFilter(std::make_shared<SBAudioPanningFilter>());
  tap->setVolume(1.0);
  const auto pan = static_cast<double>(SBVocalyneSettings::sharedSettings().audioMonitorRecordedClipPan());
  tap->setPan(pan);
  // Silences the clip at the spot being recorded, so the earlier take is not heard during the new
  // one. Without a current clip nothing is muted.
  tap->setMute(clipAsset_ && clipAsset_->spotID() == spotID);
  tap->setMetadata({{QStringLiteral("volume"), 1}, {QStringLiteral("pan"), pan}, {QStringLiteral("spotID"), spotID}});
  monitorTaps_.push_back(tap);
  return tap;
}

// The longest of the other recorded clips sets the limit: with others of 10 and 12.5 seconds it is
// 12.5. If there are none, the asset's original duration applies, and without an asset the result
// is 0.
double SBCameraView::maxRecordTime() const {
  if (!vocalyneAsset_) return 0;
  double longest = 0;
  bool any = false;
  for (const auto& clip : vocalyneAsset_->recordedClipAssets()) {
    if (clip == clipAsset_) continue;
    longest = std::max(longest, clip->duration());
    // Tells "no other clip" apart from other clips whose duration is 0, which longest alone could
    // not.
    any = true;
  }
  return any ? longest : vocalyneAsset_->originalDuration();
}

std::vector<double> SBCameraView::takeEndsBeforeMaxRecordTime() const {
  std::vector<double> ends;
  if (!vocalyneAsset_) return ends;
  const double takeEnd = maxRecordTime();
  for (const auto& clip : vocalyneAsset_->recordedClipAssets()) {
    // Strictly shorter, so the clip that sets the limit is left out. Durations of 8, 12.5 and 10
    // give 8 and 10, in clip order and unsorted.
    if (clip != clipAsset_ && clip->duration() < takeEnd) ends.push_back(clip->duration());
  }
  return ends;
}

// Recording, session and route observation stop at once; the frame cache is released on the
// capture queue, behind frames already waiting there, and the rest on the main queue. completion
// therefore comes after this call has returned.
void SBCameraView::teardownWithCompletionHandler(std::function<void()> completion) {
  stopRunning();
  monitorTaps_.clear();
  stopObservingRouteChanges();
  // The destructor waits for the capture queue, so only the main-queue half can find the view gone;
  // a view destroyed meanwhile took its observations and monitor with it.
  videoCaptureQueue().async([this, alive = std::weak_ptr<int>(lifetime_), completion] {
    videoPreviewFrames_.reset();
    DispatchQueue::main().async([this, alive, completion] {
      if (alive.lock()) {
        captureObservations_.clear();
        tapObservation_.reset();
        if (inputMonitor_) inputMonitor_->stop();
        inputMonitor_.reset();
      }
      // Outside the check above, so the caller hears of the end even if the view is already gone.
      if (completion) completion();
    });
  });
}
