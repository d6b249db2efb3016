/*
 * Runs the capture sources and passes their samples to the outputs by two routes. Camera frames go
 * out straight from the device's frame handler, while microphone cycles are written into a ring by
 * the audio stream and drained by a poll on a serial queue, which also moves host-clock cameras
 * on. Adding or removing an input or output is itself a configuration, and the outermost commit
 * restarts the sources of a running session. `mutex_` guards the lists, the running camera, the
 * ring pointer and the current frame, and is released before a camera is started or stopped or a
 * sample is delivered.
 */
#include "platform/capture/CaptureSession.h"

#include "platform/audio/AudioSession.h"
#include "platform/capture/CaptureAudioDataOutput.h"
#include "platform/capture/CaptureDeviceInput.h"
#include "platform/capture/CaptureVideoDataOutput.h"
#include "platform/capture/Logging.h"
#include "platform/capture/MicrophoneRing.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioSampleBuffer.h"
#include "platform/media/MediaClock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::capture {

namespace {

// How often the capture thread looks for new microphone cycles and due frames.
constexpr double pollInterval = 0.002;

std::atomic<double>& clockOffsetSetting() {
  static std::atomic<double> offset = 0;
  return offset;
}

// High and InputPriority give an empty size, which `canSetSessionPreset` takes as no demand on the
// camera.
QSize presetSize(CaptureSession::Preset preset) {
  switch (preset) {
    case CaptureSession::Preset::Size640x480:
      return {640, 480};
    case CaptureSession::Preset::Size1280x720:
      return {1280, 720};
    case CaptureSession::Preset::Size1920x1080:
      return {1920, 1080};
    default:
      return {};
  }
}

double hostSeconds() { return audio::AudioSession::hostClock()->currentTime(); }

}  // namespace

void CaptureSession::setClockOffset(double seconds) { clockOffsetSetting() = seconds; }

std::shared_ptr<CaptureSession> CaptureSession::create() {
  return std::shared_ptr<CaptureSession>(new CaptureSession());
}

CaptureSession::CaptureSession()
    : clock_(std::make_shared<media::MediaClock>(audio::AudioSession::hostClock(), clockOffsetSetting().load())),
      pumpQueue_(foundation::DispatchQueue::serial(QStringLiteral("co.vocalyne.capturesession"))) {}

// A session dropped while running still closes its stream and stops its camera. By now the weak
// references no longer lock, so late polls and frames do nothing.
CaptureSession::~CaptureSession() { stopSources(); }

void CaptureSession::beginConfiguration() { ++configurationDepth_; }

// Calls nest. `addInput` inside an open configuration takes the depth from 1 to 2 and back to 1,
// which restarts nothing; the caller's own commit reaches 0 and restarts a running session's
// sources once. A commit without a begin is ignored.
void CaptureSession::commitConfiguration() {
  if (configurationDepth_ > 0 && --configurationDepth_ == 0 && running_) {
    stopSources();
    startSources();
  }
}

std::shared_ptr<CaptureDeviceInput> CaptureSession::inputOf(int mediaType) const {
  std::lock_guard lock(mutex_);
  for (const auto& input : inputs_)
    if (static_cast<int>(input->device()->mediaType()) == mediaType) return input;
  return nullptr;
}

std::shared_ptr<CaptureOutput> CaptureSession::outputOf(int mediaType) const {
  std::lock_guard lock(mutex_);
  for (const auto& output : outputs_)
    if (static_cast<int>(output->mediaType()) == mediaType) return output;
  return nullptr;
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const {
  return input && !inputOf(static_cast<int>(input->device()->mediaType()));
}

void CaptureSession::addInput(const std::shared_ptr<CaptureDeviceInput>& input) {
  if (!canAddInput(input)) return;
  beginConfiguration();
  {
    std::lock_guard lock(mutex_);
    inputs_.push_back(input);
  }
  commitConfiguration();
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureDeviceInput>& input) {
  beginConfiguration();
  {
    std::lock_guard lock(mutex_);
    std::erase(inputs_, input);
  }
  commitConfiguration();
}

std::vector<std::shared_ptr<CaptureDeviceInput>> CaptureSession::inputs() const {
  std::lock_guard lock(mutex_);
  return inputs_;
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureOutput>& output) const {
  return output && !outputOf(static_cast<int>(output->mediaType()));
}

void CaptureSession::addOutput(const std::shared_ptr<CaptureOutput>& output) {
  if (!canAddOutput(output)) return;
  beginConfiguration();
  {
    std::lock_guard lock(mutex_);
    outputs_.push_back(output);
  }
  commitConfiguration();
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureOutput>& output) {
  beginConfiguration();
  {
    std::lock_guard lock(mutex_);
    std::erase(outputs_, output);
  }
  commitConfiguration();
}

std::vector<std::shared_ptr<CaptureOutput>> CaptureSession::outputs() const {
  std::lock_guard lock(mutex_);
  return outputs_;
}

bool CaptureSession::canSetSessionPreset(Preset preset) const {
  const QSize wanted = presetSize(preset);
  const auto camera = inputOf(static_cast<int>(CaptureMediaType::Video));
  if (wanted.isEmpty() || !camera) return true;
  const auto& formats = camera->device()->formats();
  // One format must cover both sides: 1440x1080 is enough for 1280x720 but too narrow for
  // 1920x1080.
  return std::any_of(formats.begin(), formats.end(), [&](const CaptureDeviceFormat& format) {
    return format.dimensions.width() >= wanted.width() && format.dimensions.height() >= wanted.height();
  });
}

void CaptureSession::setSessionPreset(Preset preset) {
  if (canSetSessionPreset(preset)) preset_ = preset;
}

void CaptureSession::startRunning() {
  if (running_) return;
  running_ = true;
  startSources();
}

void CaptureSession::stopRunning() {
  if (!running_) return;
  running_ = false;
  stopSources();
}

void CaptureSession::startSources() {
  if (const auto camera = inputOf(static_cast<int>(CaptureMediaType::Video))) {
    {
      std::lock_guard lock(mutex_);
      // Remembered apart from `inputs_`, so `stopSources` can still stop this camera after
      // `removeInput` has taken it off the list.
      runningCamera_ = camera;
    }
    // A device such as `QtCameraDevice` holds the handler until it stops, so a strong reference
    // here would keep the session alive for as long as its camera runs.
    const std::weak_ptr<CaptureSession> weakSelf = weak_from_this();
    if (auto video =
            std::dynamic_pointer_cast<CaptureVideoDataOutput>(outputOf(static_cast<int>(CaptureMediaType::Video))))
      video->setSourceDimensions(camera->device()->activeFormat().dimensions);
    camera->device()->startVideo(
        [weakSelf](const CapturedFrame& frame) {
          const auto self = weakSelf.lock();
          if (!self) return;
          {
            std::lock_guard lock(self->mutex_);
            self->currentFrame_ = frame;
          }
          // Looked up for each frame and outside the lock above, because `outputOf` takes the same
          // non-recursive mutex.
          if (auto output = self->outputOf(static_cast<int>(CaptureMediaType::Video)))
            output->deliver({frame.pixelBuffer, nullptr, frame.presentationTime});
        },
        clock_);
  }
  if (inputOf(static_cast<int>(CaptureMediaType::Audio))) {
    auto& session = audio::AudioSession::sharedInstance();
    const auto route = session.currentRoute();
    audio::AudioStreamConfiguration configuration;
    configuration.sampleRate = session.sampleRate();
    configuration.framesPerBuffer = session.framesPerBuffer();
    configuration.inputChannels = route.inputs.empty() ? 1 : std::max(1, route.inputs.front().channelCount());
    configuration.outputChannels = 0;
    if (const auto preferred = session.preferredInput()) configuration.inputUid = preferred->uid;
    // Room for a few cycles more than the device's buffer size, which some hardware exceeds.
    auto ring = std::make_shared<MicrophoneRing>(configuration.inputChannels, configuration.framesPerBuffer * 4);
    foundation::Error error;
    stream_ = session.device()->openStream(
        configuration,
        [ring](const audio::AudioIOCycle& cycle) {
          // Runs on the audio thread and touches only the ring, not the session or its mutex.
          // `push` reads one pointer per ring channel, so a cycle with another channel count is
          // dropped.
          if (cycle.inputChannels == ring->channels()) ring->push(cycle.input, cycle.frames, cycle.hostTime);
        },
        &error);
    // The ring goes live only with an open stream; after a failure the camera and the poll still
    // run.
    if (stream_) {
      std::lock_guard lock(mutex_);
      microphone_ = std::move(ring);
      microphoneRate_ = configuration.sampleRate;
    } else {
      qCWarning(lcCaptureSession) << "The microphone cannot start:" << error.description();
      reportRuntimeError(error);
    }
  }
  // -1 lies before host times from 0 on, so `isCaughtUp` stays false until the first poll has
  // finished.
  polledThrough_ = -1;
  // A fresh flag for each start: a poll left over from an earlier run still sees its own flag
  // false and ends, instead of running beside the new chain.
  pumping_ = std::make_shared<std::atomic<bool>>(true);
  schedulePoll(pumping_);
}

void CaptureSession::stopSources() {
  if (pumping_) *pumping_ = false;
  pumping_.reset();
  stream_.reset();
  std::shared_ptr<CaptureDeviceInput> camera;
  {
    std::lock_guard lock(mutex_);
    camera = std::move(runningCamera_);
    // The pump may still be draining the ring: it holds its own reference.
    microphone_.reset();
  }
  // Called with the lock free, since a frame handled meanwhile needs it.
  if (camera) camera->device()->stopVideo();
  std::lock_guard lock(mutex_);
  // Cleared after the camera has been told to stop, so a frame stored during that call does not
  // stay on show.
  currentFrame_ = {};
}

// Queues the next poll only when the current one is done, so polls of one chain never overlap,
// however long one takes. The block holds the session weakly, so a waiting poll does not keep it
// alive.
void CaptureSession::schedulePoll(std::shared_ptr<std::atomic<bool>> pumping) {
  pumpQueue_->asyncAfter(pollInterval, [weakSelf = weak_from_this(), pumping] {
    const auto self = weakSelf.lock();
    if (!self || !*pumping) return;
    self->poll();
    self->schedulePoll(pumping);
  });
}

void CaptureSession::poll() {
  // Read before any work: what is produced during the poll may be missed, so `polledThrough_` must
  // not claim it. It is stored last, once the samples handed over are counted as pending by their
  // outputs.
  const double now = hostSeconds();
  std::shared_ptr<MicrophoneRing> microphone;
  std::shared_ptr<CaptureDeviceInput> camera;
  {
    std::lock_guard lock(mutex_);
    microphone = microphone_;
    camera = runningCamera_;
  }
  if (microphone) deliverMicrophone(*microphone);
  if (camera) camera->device()->deliverFramesUntil(now);
  polledThrough_ = now;
}

// A cycle at host time 2.5 s with no offset at 48000 Hz is stamped 120000/48000; an offset of 1 s
// makes that 168000/48000. Without an audio output cycles are still popped, which keeps the ring
// from filling.
void CaptureSession::deliverMicrophone(MicrophoneRing& ring) {
  const auto output = outputOf(static_cast<int>(CaptureMediaType::Audio));
  const double rate = microphoneRate_;
  const media::PcmFormat format{rate, ring.channels(), media::SampleFormat::Int16, true};
  while (const MicrophoneRing::Cycle* cycle = ring.front()) {
    if (output) {
      // Frame-exact stamps: the host time in frames of the stream's rate.
      const media::MediaTime time(std::llround((cycle->hostTime + clock_->offsetSeconds()) * rate),
                                  static_cast<int32_t>(std::lround(rate)));
      auto buffer = std::make_shared<media::AudioSampleBuffer>(format, cycle->frames, time);
      // The cycle is readable only until `pop`, so its samples are copied first.
      std::memcpy(buffer->buffer(0), cycle->samples.data(), buffer->bytesPerBuffer());
      output->deliver({nullptr, std::move(buffer), time});
    }
    ring.pop();
  }
}

CapturedFrame CaptureSession::currentFrame() const {
  std::lock_guard lock(mutex_);
  return currentFrame_;
}

// Strict on a moving clock: any time passed since the last poll makes it false. The poll time is
// checked before the pending counts, because an outstanding poll could still add samples.
bool CaptureSession::isCaughtUp() const {
  if (!running_) return true;
  if (polledThrough_ < hostSeconds()) return false;
  const auto all = outputs();
  return std::all_of(all.begin(), all.end(),
                     [](const std::shared_ptr<CaptureOutput>& output) { return output->pendingCount() == 0; });
}

void CaptureSession::reportRuntimeError(const foundation::Error& error) {
  const QVariantMap userInfo{{errorKey, QVariantMap{{QStringLiteral("domain"), error.domain},
                                                    {QStringLiteral("code"), error.code},
                                                    {QStringLiteral("description"), error.description()}}}};
  foundation::DispatchQueue::main().async([weakSelf = weak_from_this(), userInfo] {
    if (const auto self = weakSelf.lock())
      foundation::NotificationCenter::defaultCenter().post(runtimeErrorNotification, self.get(), userInfo);
  });
}

void CaptureSession::reportInterruption(bool began) {
  foundation::DispatchQueue::main().async([weakSelf = weak_from_this(), began] {
    if (const auto self = weakSelf.lock())
      foundation::NotificationCenter::defaultCenter().post(
          began ? wasInterruptedNotification : interruptionEndedNotification, self.get());
  });
}

}  // namespace platform::capture
