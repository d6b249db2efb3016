/*
 * Records from a microphone and hands the sound to the callback in cycles of a fixed size. `start`
 * builds the stream and opens the source on the stream's own thread; from then on the source's
 * notices and a timer both call `drain`, which collects samples in `pending_`, splits them by
 * channel and calls `runCycle` for each full cycle. The buffers, the anchor and the frame count
 * are touched only there, so they need no lock.
 */
#include "platform/audio/QtCaptureStream.h"

#include "platform/audio/AudioError.h"
#include "platform/foundation/DispatchQueue.h"

// QAudioDevice must come before QMediaDevices on Qt 6.4.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QIODevice>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace platform::audio {

namespace {

// How often the stream looks for captured audio besides the source's own notices.
constexpr int drainIntervalMs = 5;

// Qt asks the sound server for no latency of its own, and a PulseAudio source then
// delivers what it captures in blocks of up to 2 s: a take would end before its
// last seconds arrived. The client library takes a wanted latency from the
// environment when a stream connects; set for that moment only (unless the person
// chose one), so the streams that play keep theirs.
class WantedServerLatency {
 public:
  explicit WantedServerLatency(double seconds) : chosen_(qEnvironmentVariableIsSet(variable)) {
    // In whole milliseconds, rounded up and at least 10: 1024 frames at 48000 Hz take 21.3 ms and
    // ask for 22, while 256 frames take 5.3 ms and ask for 10.
    if (!chosen_) qputenv(variable, QByteArray::number(std::max(10, static_cast<int>(std::ceil(seconds * 1000)))));
  }
  ~WantedServerLatency() {
    if (!chosen_) qunsetenv(variable);
  }
  WantedServerLatency(const WantedServerLatency&) = delete;
  WantedServerLatency& operator=(const WantedServerLatency&) = delete;

 private:
  static constexpr const char* variable = "PULSE_LATENCY_MSEC";
  const bool chosen_;
};

}  // namespace

std::unique_ptr<QtCaptureStream> QtCaptureStream::start(const QAudioDevice& device,
                                                        const AudioStreamConfiguration& configuration,
                                                        AudioRenderCallback callback, QElapsedTimer deviceClock,
                                                        float gain, std::function<void()> failed,
                                                        foundation::Error* error) {
  std::unique_ptr<QtCaptureStream> stream(
      new QtCaptureStream(configuration, std::move(callback), deviceClock, std::move(failed)));
  // On failure the stream is destroyed here, and its destructor closes the thread that the
  // constructor set up.
  if (!stream->open(device, gain, error)) return nullptr;
  return stream;
}

QtCaptureStream::QtCaptureStream(const AudioStreamConfiguration& configuration, AudioRenderCallback callback,
                                 QElapsedTimer deviceClock, std::function<void()> failed)
    : configuration_(configuration),
      callback_(std::move(callback)),
      failed_(std::move(failed)),
      deviceClock_(deviceClock),
      thread_(QStringLiteral("co.vocalyne.microphone")),
      input_(configuration.inputChannels, std::vector<float>(configuration.framesPerBuffer)) {
  // These pointers go to the callback in every cycle, so the vectors in `input_` must never be
  // resized.
  for (auto& channel : input_) inputPointers_.push_back(channel.data());
}

QtCaptureStream::~QtCaptureStream() {
  // The source is stopped through the thread's closing step because it belongs to that thread's
  // context; it is still null when `open` refused the format.
  thread_.close([this] {
    if (source_) source_->stop();
  });
}

bool QtCaptureStream::open(const QAudioDevice& device, float gain, foundation::Error* error) {
  QAudioFormat format;
  format.setSampleRate(static_cast<int>(configuration_.sampleRate));
  format.setChannelCount(configuration_.inputChannels);
  format.setSampleFormat(QAudioFormat::Float);
  if (device.isNull() || configuration_.inputChannels <= 0 || !device.isFormatSupported(format)) {
    if (error)
      *error =
          audioError(AudioErrorCode::UnsupportedFormat, QStringLiteral("The microphone cannot record this format."));
    return false;
  }
  bool started = false;
  QObject* const context = thread_.context();
  // The lambda holds references to this function's locals, so the call has to finish before
  // `started` is read below.
  thread_.runAndWait([&] {
    source_ = new QAudioSource(device, format, context);
    source_->setVolume(gain);
    {
      // The scope ends right after the source starts, which takes the variable out of the
      // environment again.
      const WantedServerLatency latency(configuration_.framesPerBuffer / configuration_.sampleRate);
      captured_ = source_->start();
    }
    if (!captured_ || source_->error() != QAudio::NoError) return;
    QObject::connect(source_, &QAudioSource::stateChanged, context, [this](QAudio::State state) {
      if (state != QAudio::StoppedState || source_->error() == QAudio::NoError) return;
      // Makes every later `drain` return at once, while the failure handler goes to the main queue
      // instead of running on this thread.
      captured_ = nullptr;
      if (failed_) foundation::DispatchQueue::main().async(failed_);
    });
    QObject::connect(captured_, &QIODevice::readyRead, context, [this] { drain(); });
    auto* timer = new QTimer(context);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, context, [this] { drain(); });
    timer->start(drainIntervalMs);
    started = true;
  });
  if (!started && error)
    *error = audioError(AudioErrorCode::DeviceUnavailable, QStringLiteral("The microphone cannot start."));
  return started;
}

void QtCaptureStream::drain() {
  if (!captured_ || source_->state() == QAudio::StoppedState) return;
  const int channels = configuration_.inputChannels;
  const qint64 bytesPerFrame = channels * static_cast<qint64>(sizeof(float));
  const qint64 chunkFrames = std::max(configuration_.framesPerBuffer, 1024);
  qint64 taken = 0;
  // Reads until a chunk comes back short, so one call takes all that has piled up. `pending_`
  // grows by a full chunk before each read and is then cut to the whole frames received; a failed
  // read counts as none.
  for (;;) {
    const size_t held = pending_.size();
    pending_.resize(held + static_cast<size_t>(chunkFrames * channels));
    const qint64 got = captured_->read(reinterpret_cast<char*>(pending_.data() + held), chunkFrames * bytesPerFrame);
    const qint64 frames = std::max<qint64>(got, 0) / bytesPerFrame;
    pending_.resize(held + static_cast<size_t>(frames * channels));
    taken += frames;
    if (frames < chunkFrames) break;
  }
  if (taken == 0) return;
  // Set once, by the first read that brings frames: 480 frames at 48000 Hz arriving at 2.000 s put
  // the first frame at 1.990 s.
  if (!anchored_) {
    // The newest frame was captured about now: where the stream's first frame lies on the device clock.
    anchor_ = deviceClock_.nsecsElapsed() / 1e9 - taken / configuration_.sampleRate;
    anchored_ = true;
  }
  const size_t cycleSamples = static_cast<size_t>(configuration_.framesPerBuffer) * channels;
  size_t used = 0;
  // With cycles of 512 frames and 1200 pending, two cycles run and 176 frames stay at the front
  // for the next call.
  for (; pending_.size() - used >= cycleSamples; used += cycleSamples) {
    const float* interleaved = pending_.data() + used;
    for (int c = 0; c < channels; ++c)
      for (int i = 0; i < configuration_.framesPerBuffer; ++i) input_[c][i] = interleaved[i * channels + c];
    runCycle();
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(used));
}

// The time is counted in frames from the anchor, not read from the clock, so cycles run back to
// back from one read are still stamped a cycle's length apart. `sampleTime_` moves on only after
// the callback, which thus sees the position of its first frame.
void QtCaptureStream::runCycle() {
  AudioIOCycle cycle;
  cycle.input = inputPointers_.data();
  cycle.inputChannels = configuration_.inputChannels;
  cycle.frames = configuration_.framesPerBuffer;
  cycle.sampleTime = sampleTime_;
  cycle.hostTime = anchor_ + sampleTime_ / configuration_.sampleRate;
  callback_(cycle);
  sampleTime_ += cycle.frames;
}

}  // namespace platform::audio
