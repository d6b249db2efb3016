#pragma once

#include "platform/capture/CaptureDevice.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/image/LazyImage.h"
#include "platform/media/MediaTime.h"
#include "platform/ui/views/View.h"

#include <QRectF>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::capture {
class CaptureSession;
class CaptureVideoPreviewLayer;
}  // namespace platform::capture
namespace platform::foundation {
class DispatchQueue;
}
namespace platform::media {
class AudioSampleBuffer;
class MediaClock;
class PixelBuffer;
}  // namespace platform::media
namespace platform::ui {
class Label;
}  // namespace platform::ui
class SBAudioStreamWriter;
class SBAudioTapProcessor;
class SBCameraCountDownView;
class SBCenteredScrollView;
class SBVocalyneProgressView;
class SBCameraRecordPreview;
class SBCameraResources;
class SBClipAsset;
class SBInputChannelLayout;
class SBInputMonitor;
class SBRecordingMetadata;
class SBVideoFrameCache;
class SBVideoFrameWriter;
class SBVocalyneAsset;

// The camera screen's recording engine. It configures the shared audio session
// for recording and answers the route questions of the studio's screens; it loads
// the camera with the project preview, records one take into one grid cell with
// both file writers timed across the capture clock and the player clock, and
// aborts or saves it. Used from the main thread, except the capture callbacks:
// camera frames arrive on "co.sonbrix.videocapture", microphone buffers on
// "co.sonbrix.audiocapture". State those queues read is atomic or locked.
// On screen it shows the live camera through its backing layer, the project preview
// in a zoom view over it, and a spinner with its label while it loads.
class SBCameraView : public platform::ui::View {
 public:
  static inline const QString recordDidEndNotification = QStringLiteral("SBCameraRecordDidEndNotification");
  static inline const QString sessionErrorNotification = QStringLiteral("SBAudioVisualSessionErrorNotification");
  static inline const QString interruptNotification = QStringLiteral("SBSBAudioVisualInterruptNotification");
  static inline const QString startRecordingEvent = QStringLiteral("startRecordingAtTime");
  static inline const QString captureOutputEvent = QStringLiteral("captureOutput");
  static inline const QString saveFailureEvent = QStringLiteral("saveRecordingFailure");
  // Gets the recording metadata of a saved take, or none when the take failed.
  using SaveCompletion = std::function<void(const std::optional<QVariantMap>& metadata)>;

  explicit SBCameraView(const QRectF& frame = {});
  ~SBCameraView() override;
  SBCameraView(const SBCameraView&) = delete;
  SBCameraView& operator=(const SBCameraView&) = delete;

  static platform::foundation::DispatchQueue& videoCaptureQueue();
  static platform::foundation::DispatchQueue& audioCaptureQueue();
  // The shared capture resources: made once (on the main queue, later), or replaced now.
  static void loadCameraResources();
  static void reloadCameraResources();
  // Null until loaded.
  static std::shared_ptr<SBCameraResources> cameraResources();
  // Which camera the next load starts with (the last one chosen in the process).
  static bool rememberedFrontCamera();

  // Loads capture and preview for the cell at `recordingFrame` (project pixels,
  // top-left origin) once no audio processing tap of the editor is alive;
  // `completion(true)` when ready.
  void loadWithPreview(std::shared_ptr<SBCameraRecordPreview> preview, const QRectF& recordingFrame,
                       std::function<void(bool ready)> completion);
  void updateRecordingFrame(const QRectF& recordingFrame);
  // Largest capture size wanted (landscape): by screen height, else by the project's largest cell.
  QSize recordingDimension() const;
  std::shared_ptr<platform::capture::CaptureSession> captureSession() const;
  // The camera the session holds, front first; null without one.
  std::shared_ptr<platform::capture::CaptureDevice> activeDevice() const;
  void startRunning();
  // Aborts a take, stops the microphone monitor and rebuilds the shared session.
  void stopRunning();
  bool isFrontCamera() const { return frontFacingCamera_; }
  void setFrontCamera(bool front);
  bool hasFlash() const;
  bool isFlashOn() const;
  void setFlashOn(bool on);
  // The preview's monitor taps: volume and pan only; the cell being recorded is muted.
  bool hasMonitorTap() const;
  std::shared_ptr<SBAudioTapProcessor> addMetronomeTap();
  std::shared_ptr<SBAudioTapProcessor> addVideoClipTap(const QString& spotID);
  // Seconds: the longest other recorded take, else the project's chosen length.
  double maxRecordTime() const;
  void teardownWithCompletionHandler(std::function<void()> completion);

  // A take: every take starts at timeline position 5 s whatever `time` says.
  void startRecording() { startRecordingAtTime(0); }
  void startRecordingAtTime(double time);
  bool isRecording() const;
  double remainingRecordTime() const { return maxRecordTime(); }
  bool finishedRecordingCountdown() const;
  void stopRecording();
  void saveRecordingWithCompletionHandler(SaveCompletion completion);
  // The saved-take indicator: the count-down disc turns green with its check, fades
  // out, and is reset; then `completion(finished)`.
  void showRecordingFinished(std::function<void(bool finished)> completion);
  // The count-down disc of the screen, held weakly; hidden when a take is aborted.
  void setCountDownView(std::weak_ptr<SBCameraCountDownView> view) { countDownView_ = std::move(view); }
  // From the preview compositor: one preview frame for the faster record path.
  bool addVideoPreviewPixelBuffer(std::shared_ptr<platform::media::PixelBuffer> buffer,
                                  const platform::media::MediaTime& presentationTime, bool firstRecording,
                                  bool lastFrame);

  // The backing layer: the live camera of the capture session of the last load.
  platform::capture::CaptureVideoPreviewLayer& previewLayer() const;
  // Shown while the camera loads; both are subviews of this view.
  SBVocalyneProgressView& loadingCameraView() const { return *loadingCameraView_; }
  platform::ui::Label& loadingCameraLabel() const { return *loadingCameraLabel_; }
  // The zoom view that hosts the project preview; its pinch is off and it takes no touches.
  SBCenteredScrollView& cameraCenteredScrollView() const { return *cameraCenteredScrollView_; }
  // Whether each layout re-fits the zoom view's best-looking scale; off during a take.
  bool allowUpdateForZoom() const { return allowUpdateForZoom_; }
  void setAllowUpdateForZoom(bool allow) { allowUpdateForZoom_ = allow; }

  bool isLoading() const { return isLoading_; }
  bool recordAudioHQ() const { return recordAudioHQ_; }
  void setRecordAudioHQ(bool hq) { recordAudioHQ_ = hq; }
  int fps() const { return fps_; }
  double startRecordingPreviewTime() const { return startRecordingPreviewTime_; }
  const std::shared_ptr<SBClipAsset>& clipAsset() const { return clipAsset_; }
  const std::shared_ptr<SBVocalyneAsset>& vocalyneAsset() const { return vocalyneAsset_; }
  // The cell in project pixels, bottom-left origin.
  QRectF recordingFrame() const;
  // The interface orientation the camera screen stands in (1 portrait, 2 upside
  // down, 3 landscape right, 4 landscape left, 0 unknown); set by the screen.
  int deviceOrientation() const { return deviceOrientation_; }
  void setDeviceOrientation(int orientation) { deviceOrientation_ = orientation; }
  // The take's writers; null outside a take.
  std::shared_ptr<SBVideoFrameWriter> videoFrameWriter() const;
  std::shared_ptr<SBAudioStreamWriter> audioStreamWriter() const;

  // Play-and-record with Bluetooth routes, video-recording mode, the preferred
  // rate (48 kHz with "inputRecordFortyEightkHz", else 44.1 kHz) and 1024-frame
  // buffer, active, and the preferred input (`preferInputToRecordFrom`). Failures
  // are only logged.
  static void setupAudioSession();
  // Makes the session prefer the input a take records from: the one the person
  // picked in the microphone settings while it is there; else the desktop's default
  // input as it is now; else the first by kind: USB audio, line in, headset
  // microphone, built-in microphone, then the rest. Each camera load asks again, so
  // a take follows the desktop's default as it was when the camera came up.
  static void preferInputToRecordFrom();
  static bool isSpeakerOutput();
  static bool isHeadphoneAttached();
  static bool isBTHeadphoneAttached();
  static bool isWiredHeadphoneAttached();
  static float outputVolume();
  // NO for the built-in microphone; otherwise whether the input has several channels.
  static bool usingStereoMicrophone();
  // NO when the input is a silent stand-in, or there is none: takes record no sound.
  static bool hasSoundInput();
  // "micType", "micName", "micChannels" and, for several channels, "micChannelNames".
  static QVariantMap microphoneInfo();

  static bool isCameraVideoAuthorized();
  static bool isCameraMicAuthorized();
  static bool isCameraVideoAuthorizationUndetermined();
  static bool isCameraMicAuthorizationUndetermined();
  // With the right already decided the completion runs at once with whether it is
  // granted; otherwise the user is asked and it runs on the main queue with the answer.
  static void requestCameraVideoAuthorizationWithCompletion(std::function<void(bool granted)> completion);
  static void requestCameraMicAuthorizationWithCompletion(std::function<void(bool granted)> completion);
  // Asks for each of camera and microphone that is undetermined, one after the
  // other; YES only when both are granted. The completion runs on the main queue.
  void checkDeviceAuthorizationWithCompletionHandler(std::function<void(bool granted)> completion);

  double inputLatency() const;
  double outputLatency() const;
  // The preferred input's name, else the route's first input's, else "N/A".
  QString inputPortName() const;
  QString outputPortName() const;
  // At least 1.
  int inputPortChannelCount() const;
  // A multi-channel input without a stored layout.
  bool showMultiChannelInputWarning() const;
  // The stored layout of the input port; a multi-channel port seen for the first
  // time gets the default layout, stored at once; none for a one-channel port.
  std::optional<SBInputChannelLayout> activeChannelLayout() const;
  // Stores the layout under its channel name.
  void setActiveChannelLayout(const SBInputChannelLayout& layout);
  // NO when the session cannot set the input gain, or when a stored gain above 0 did not take.
  bool inputGainSettable() const;

  // Re-applies the rate and IO buffer at camera load: a stereo interface gets
  // max(256, "audioBufferSize") frames, anything else 1024; nothing changes (and
  // nothing is recorded) when both are already in force.
  void setPreferredIOBufferSize();
  // Sets the session's input gain to the stored one, unless the output is the
  // built-in speaker or the gain cannot be set. With `report` the outcome is
  // recorded as the "setInputGain" event.
  void applyStoredInputGain(bool report);
  // Follow the session's route changes until `stopObservingRouteChanges`.
  void observeRouteChanges();
  void stopObservingRouteChanges();
  // Restores input gain and monitoring for the new route; the monitor never plays into the built-in speaker.
  void microphoneRouteChanged(const platform::foundation::Notification& notification);

  // The live microphone monitor, when one runs.
  SBInputMonitor* inputMonitor() const { return inputMonitor_.get(); }

 protected:
  void layoutSubviews() override;
  void draw(QPainter& painter) const override;

 private:
  class CaptureReceiver;
  using FirstBufferHandler = std::function<void(std::shared_ptr<const platform::media::AudioSampleBuffer>)>;

  void loadInternal(std::shared_ptr<SBCameraRecordPreview> preview, const QRectF& recordingFrame,
                    std::function<void(bool)> completion);
  void observeCaptureSession();
  bool addCameraInput(bool front);
  void chooseMicrophoneDataSource();
  void setUpSubviews();
  void hideLoadingViews();
  void previewPrepared(double countIn);
  // The saved take's microphone writer has finished and takes no more buffers.
  void microphoneWriterFinished(const std::shared_ptr<SBAudioStreamWriter>& writer);
  // Where the other recorded takes that end before a new take would end (seconds).
  std::vector<double> takeEndsBeforeMaxRecordTime() const;
  // `faster`: the camera file is composited with the grid, as its journal line says.
  void handleFirstBuffer(const platform::media::AudioSampleBuffer& buffer, const QUrl& videoURL, const QUrl& audioURL,
                         double countIn, bool faster);
  // Hides the busy wheel once the player clock reaches `playerStart`, unless the take
  // made of these writers has ended by then.
  void hideBusyAtPlayerStart(const platform::media::MediaTime& playerStart,
                             const std::weak_ptr<SBVideoFrameWriter>& video,
                             const std::weak_ptr<SBAudioStreamWriter>& audio);
  // Once both writers of the take have begun their files, writes down in the journal
  // what the take says of itself so far: a run that ends in the middle of the take then
  // leaves one the next start offers back with its sound in place. Stops when the take
  // made of these writers has ended.
  void describeTakeOnceWriting(const std::weak_ptr<SBVideoFrameWriter>& video,
                               const std::weak_ptr<SBAudioStreamWriter>& audio, const QString& spotID, bool faster);
  void captureVideoFrame(std::shared_ptr<platform::media::PixelBuffer> buffer, const platform::media::MediaTime& time);
  void captureAudioBuffer(std::shared_ptr<const platform::media::AudioSampleBuffer> buffer);
  void finishAfterQueuedFrames(const std::shared_ptr<SBVideoFrameWriter>& writer, std::function<void()> finished);
  void finishSave(const std::shared_ptr<SBRecordingMetadata>& record, const SaveCompletion& completion);
  void setWriters(std::shared_ptr<SBVideoFrameWriter> video, std::shared_ptr<SBAudioStreamWriter> audio);

  std::shared_ptr<SBCenteredScrollView> cameraCenteredScrollView_;
  bool allowUpdateForZoom_ = true;
  std::shared_ptr<SBVocalyneProgressView> loadingCameraView_;
  std::shared_ptr<platform::ui::Label> loadingCameraLabel_;
  std::unique_ptr<SBInputMonitor> inputMonitor_;
  platform::foundation::Observation routeChangeObservation_;
  std::vector<platform::foundation::Observation> captureObservations_;
  platform::foundation::Observation tapObservation_;
  std::shared_ptr<CaptureReceiver> receiver_;
  // Blocks queued for later (main queue, the preview's and the writers' completions) check it:
  // the view may be gone by the time they run.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>();

  std::atomic<bool> isLoading_ = false;
  bool recordAudioHQ_ = false;
  std::atomic<bool> frontFacingCamera_ = false;
  int fps_ = 30;
  double startRecordingPreviewTime_ = 0;
  std::atomic<int> deviceOrientation_ = 0;
  std::shared_ptr<SBCameraRecordPreview> previewView_;
  std::shared_ptr<SBVocalyneAsset> vocalyneAsset_;
  std::shared_ptr<SBClipAsset> clipAsset_;
  std::weak_ptr<SBCameraCountDownView> countDownView_;
  std::shared_ptr<platform::media::MediaClock> playerClock_;
  std::shared_ptr<SBRecordingMetadata> recordingMetadata_;
  std::vector<std::shared_ptr<SBAudioTapProcessor>> monitorTaps_;
  platform::image::LazyImage customFrameMask_;

  // Read by the capture queues.
  mutable std::mutex captureMutex_;
  QRectF recordingFrame_;
  std::shared_ptr<SBVideoFrameWriter> videoFrameWriter_;
  std::shared_ptr<SBAudioStreamWriter> audioStreamWriter_;
  // A saved take's microphone writer, still taking the buffers captured before the
  // take ended, which the sound server may deliver late.
  std::shared_ptr<SBAudioStreamWriter> finishingAudioWriter_;
  FirstBufferHandler audioInputFormatBlk_;
  // Made, reset, filled and dropped on the video capture queue only.
  std::unique_ptr<SBVideoFrameCache> videoPreviewFrames_;
};
