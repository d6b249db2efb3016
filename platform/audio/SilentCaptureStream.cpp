/*
 * Delivers zero-filled input cycles to a callback, paced by a repeating timer on the stream's own
 * thread. The timer only triggers the check; the device clock and the count of frames handed over
 * decide how many cycles run, so timer jitter never shifts the timestamps.
 */
#include "platform/audio/SilentCaptureStream.h"

#include <QTimer>

namespace platform::audio {

namespace {
// How often the stream looks for due cycles, as a microphone's stream does.
constexpr int cycleCheckIntervalMs = 5;
}  // namespace

SilentCaptureStream::SilentCaptureStream(const AudioStreamConfiguration& configuration, AudioRenderCallback callback,
                                         QElapsedTimer deviceClock)
    : configuration_(configuration),
      callback_(std::move(callback)),
      deviceClock_(deviceClock),
      anchor_(deviceClock.nsecsElapsed() / 1e9),
      silence_(std::size_t(configuration.framesPerBuffer)),
      inputPointers_(std::size_t(configuration.inputChannels), silence_.data()),
      thread_(QStringLiteral("co.vocalyne.microphone")) {
  QObject* const context = thread_.context();
  thread_.runAndWait([this, context] {
    auto* timer = new QTimer(context);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, context, [this] { runDueCycles(); });
    timer->start(cycleCheckIntervalMs);
  });
}

SilentCaptureStream::~SilentCaptureStream() { thread_.close(); }

void SilentCaptureStream::runDueCycles() {
  const double now = deviceClock_.nsecsElapsed() / 1e9;
  const int frames = configuration_.framesPerBuffer;
  // With 480 frames at 48 kHz, the first cycle is due 10 ms after the anchor; a check at 32 ms
  // runs three cycles in a row.
  while (anchor_ + double(sampleTime_ + frames) / configuration_.sampleRate <= now) {
    AudioIOCycle cycle;
    cycle.input = inputPointers_.data();
    cycle.inputChannels = configuration_.inputChannels;
    cycle.frames = frames;
    cycle.sampleTime = sampleTime_;
    // Computed from the total count rather than by adding up durations, so rounding does not
    // accumulate.
    cycle.hostTime = anchor_ + double(sampleTime_) / configuration_.sampleRate;
    callback_(cycle);
    sampleTime_ += frames;
  }
}

}  // namespace platform::audio
