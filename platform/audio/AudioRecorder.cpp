/*
 * Records device input to a file for a set duration, with a ring buffer between two threads.
 * `recordAtTime` starts the writer thread and then the stream, whose callback `capture` puts
 * samples in `ring_` and publishes `written_`. `writeLoop` drains them to `writer_` and publishes
 * `read_` until the duration is captured, `stop` is called or a write fails.
 */
#include "platform/audio/AudioRecorder.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/AudioSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform::audio {

namespace {
// At 48000 Hz in mono this is 384000 samples, the slack for a slow file write.
constexpr double ringSeconds = 8;
constexpr auto writerPause = std::chrono::milliseconds(5);
}  // namespace

std::unique_ptr<AudioRecorder> AudioRecorder::create(const QString& path, const media::AudioWriterSettings& settings,
                                                     foundation::Error* error) {
  auto writer = media::AssetWriter::createAudio(
      path, settings, {settings.sampleRate, settings.channelCount, media::SampleFormat::Float32, true}, error);
  if (!writer) return nullptr;
  return std::unique_ptr<AudioRecorder>(new AudioRecorder(path, settings, std::move(writer)));
}

AudioRecorder::AudioRecorder(QString path, const media::AudioWriterSettings& settings,
                             std::unique_ptr<media::AssetWriter> writer)
    : path_(std::move(path)),
      settings_(settings),
      writer_(std::move(writer)),
      ring_(size_t(ringSeconds * settings.sampleRate) * settings.channelCount) {}

AudioRecorder::~AudioRecorder() { stop(); }

double AudioRecorder::deviceCurrentTime() const { return AudioSession::sharedInstance().device()->currentTime(); }

bool AudioRecorder::recordAtTime(double time, double duration, foundation::Error* error) {
  if (stream_ || writerThread_.joinable() || !writer_) {
    if (error) *error = audioError(AudioErrorCode::DeviceUnavailable, QStringLiteral("The recorder has recorded."));
    return false;
  }
  startTime_ = time;
  totalFrames_ = std::max(0LL, std::llround(duration * settings_.sampleRate));
  AudioStreamConfiguration configuration;
  configuration.sampleRate = settings_.sampleRate;
  configuration.framesPerBuffer = AudioSession::sharedInstance().framesPerBuffer();
  configuration.inputChannels = settings_.channelCount;
  configuration.outputChannels = 0;
  // Set before the thread starts, since `writeLoop` leaves its loop as soon as it reads false.
  recording_ = true;
  writerThread_ = std::thread([this] { writeLoop(); });
  stream_ = AudioSession::sharedInstance().device()->openStream(
      configuration,
      [this](const AudioIOCycle& cycle) {
        capture(cycle.input, cycle.inputChannels, cycle.frames, cycle.sampleTime, cycle.hostTime);
      },
      error);
  if (!stream_) {
    stop();
    return false;
  }
  return true;
}

void AudioRecorder::capture(const float* const* input, int channels, int frames, long long sampleTime,
                            double hostTime) {
  if (complete_.load(std::memory_order_relaxed)) return;
  // The first cycle fixes the start in stream frames: 0.5 s ahead at 48000 Hz is 24000 frames on,
  // and a time already past means this cycle's first frame.
  if (firstFrame_ < 0)
    firstFrame_ = sampleTime + std::max(0LL, std::llround((startTime_ - hostTime) * settings_.sampleRate));
  // With `firstFrame_` at 24000, a cycle of 1024 frames from 23552 keeps 24000 up to 24576; the
  // cycle before it gives `to` below `from` and keeps nothing.
  const long long from = std::max(firstFrame_ + captured_, sampleTime);
  const long long to = std::min(firstFrame_ + totalFrames_, sampleTime + frames);
  const size_t capacity = ring_.size();
  size_t write = written_.load(std::memory_order_relaxed);
  // Both counters keep growing and are reduced modulo the capacity on access, so their difference
  // is the number of samples waiting.
  const size_t room = capacity - (write - read_.load(std::memory_order_acquire));
  for (long long frame = from; frame < to; ++frame) {
    if (room < size_t(settings_.channelCount) * size_t(frame - from + 1)) {
      dropped_.fetch_add(to - frame, std::memory_order_relaxed);
      break;
    }
    for (int c = 0; c < settings_.channelCount; ++c)
      ring_[write++ % capacity] = c < channels ? input[c][frame - sampleTime] : 0.0f;
  }
  written_.store(write, std::memory_order_release);
  // Dropped frames count as captured, so a full ring does not lengthen the recording.
  captured_ += std::max(0LL, to - from);
  if (captured_ >= totalFrames_) complete_.store(true, std::memory_order_release);
}

bool AudioRecorder::drain() {
  const size_t capacity = ring_.size();
  const size_t channels = size_t(settings_.channelCount);
  size_t read = read_.load(std::memory_order_relaxed);
  const size_t available = written_.load(std::memory_order_acquire) - read;
  chunk_.resize(available);
  for (size_t i = 0; i < available; ++i) chunk_[i] = ring_[(read + i) % capacity];
  // Space is given back before the file write, so a slow write does not hold it.
  read_.store(read + available, std::memory_order_release);
  return available == 0 || writer_->append(chunk_.data(), int(available / channels));
}

void AudioRecorder::writeLoop() {
  bool ok = true;
  while (ok && !complete_.load(std::memory_order_acquire) && recording_.load(std::memory_order_acquire)) {
    ok = drain();
    std::this_thread::sleep_for(writerPause);
  }
  // Picks up samples published after the last pass but before the loop saw its end.
  ok = ok && drain();
  if (!ok || !writer_->finish()) error_ = writer_->error();
  recording_.store(false, std::memory_order_release);
}

void AudioRecorder::stop() {
  // The stream goes first so that no capture follows the final drain; joining then waits for the
  // writer to end. A repeated call finds nothing left to stop.
  stream_.reset();
  recording_.store(false, std::memory_order_release);
  if (writerThread_.joinable()) writerThread_.join();
}

}  // namespace platform::audio
