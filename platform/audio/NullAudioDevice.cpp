/*
 * Simulates a sound device in memory. advance renders the open streams in blocks, feeding them a
 * signal, a file or silence and mixing what they play into a recording, and only then moves the
 * clock and tells the observers. renderMutex_ is held for a whole rendering pass; mutex_ guards
 * the stream list, settings, input source, clock and recording, and is taken inside renderMutex_
 * where both are needed. Callers hold a Stream whose destruction closes it, while the device keeps
 * the shared state behind it.
 */
#include "platform/audio/NullAudioDevice.h"

#include "platform/audio/AudioError.h"
#include "platform/media/AssetReader.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <thread>

namespace platform::audio {

// Owned jointly by the device's list, the caller's Stream and any rendering pass that has copied
// the list, so it outlives its removal from the list during a pass.
struct NullAudioDevice::StreamState {
  AudioStreamConfiguration configuration;
  AudioRenderCallback callback;
  long long startFrame = 0;  // the device clock in frames when the stream opened
  long long sampleTime = 0;
  // The fraction of a frame left over from earlier advances. At 44100 Hz, 5 ms is 220.5 frames:
  // the first advance renders 220 and the next 221.
  double pendingFrames = 0;
  // Atomic because the render loop reads it without holding mutex_ while another thread may clear
  // it.
  std::atomic<bool> open = true;
  std::vector<std::vector<float>> input;
  std::vector<std::vector<float>> output;
  // Both pointer lists are filled once, when the stream opens, so the buffers must not be resized
  // afterwards.
  std::vector<const float*> inputPointers;
  std::vector<float*> outputPointers;
};

class NullAudioDevice::Stream final : public AudioStream {
 public:
  Stream(std::shared_ptr<NullAudioDevice> device, std::shared_ptr<StreamState> state)
      : device_(std::move(device)), state_(std::move(state)) {}
  // Clearing the flag first makes a running pass stop after its current block. Taking renderMutex_
  // then waits for a pass on another thread to end, so the callback no longer runs there once the
  // destructor returns. After changeConfiguration the state is already off the list and the erase
  // finds nothing.
  ~Stream() override {
    state_->open = false;
    std::lock_guard rendering(device_->renderMutex_);
    std::lock_guard lock(device_->mutex_);
    std::erase(device_->streams_, state_);
  }

 private:
  std::shared_ptr<NullAudioDevice> device_;
  std::shared_ptr<StreamState> state_;
};

// A fed file, decoded once for each stream format that plays it.
struct NullAudioDevice::FileSource {
  QString path;
  std::map<std::pair<int, int>, std::vector<float>> interleavedByFormat;  // (rate, channels) -> samples

  // Decodes the whole file on the first request for a format and answers from the map afterwards.
  // The entry is made before the file is opened, so a file that fails to open stays cached as
  // empty and plays as silence. References remain valid as formats are added, since a map does not
  // move its elements.
  const std::vector<float>& samples(double sampleRate, int channels) {
    const auto key = std::make_pair(static_cast<int>(std::lround(sampleRate)), channels);
    auto found = interleavedByFormat.find(key);
    if (found != interleavedByFormat.end()) return found->second;
    std::vector<float>& all = interleavedByFormat[key];
    foundation::Error error;
    auto reader = media::AssetReader::openAudio(path, {sampleRate, channels, media::SampleFormat::Float32}, &error);
    std::vector<float> block(4096 * static_cast<size_t>(channels));
    for (int frames; reader && (frames = reader->read(block.data(), 4096)) > 0;)
      all.insert(all.end(), block.begin(), block.begin() + static_cast<long>(frames) * channels);
    return all;
  }
};

NullAudioDevice::NullAudioDevice(Output output)
    : output_(output),
      inputs_{{AudioPortType::BuiltInMic,
               QStringLiteral("Built-In Microphone"),
               QStringLiteral("null-mic"),
               {QString()},
               {}}},
      outputs_{{AudioPortType::BuiltInSpeaker,
                QStringLiteral("Speaker"),
                QStringLiteral("null-speaker"),
                {QString(), QString()},
                {}}} {}

// Advances the device by the host's monotonic time from a thread of its own.
class NullAudioDevice::HostClockRunner {
 public:
  explicit HostClockRunner(NullAudioDevice& device) : thread_([this, &device] { run(device); }) {}
  // The flag is set under the lock so that the thread cannot miss it between its check and its
  // wait. Joining ensures no advance is still running on the device afterwards.
  ~HostClockRunner() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  static constexpr std::chrono::milliseconds tick{5};

  void run(NullAudioDevice& device) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    double advanced = 0;
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, tick, [this] { return stopping_; })) {
      // Released while the device renders, so the destructor can set the flag meanwhile; the next
      // wait checks it before sleeping.
      lock.unlock();
      // Time is measured from the start rather than counted in ticks, so a late wake is made up
      // for: if 12 ms have passed, the device advances by 12 ms.
      const double now = std::chrono::duration<double>(Clock::now() - start).count();
      device.advance(now - advanced);
      advanced = now;
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the rest is ready
};

// The thread is stopped before anything else because it uses the members that are destroyed next.
NullAudioDevice::~NullAudioDevice() { hostClockRunner_.reset(); }

void NullAudioDevice::runOnHostClock() {
  if (!hostClockRunner_) hostClockRunner_ = std::make_unique<HostClockRunner>(*this);
}

void NullAudioDevice::setAvailableInputs(std::vector<AudioPortDescription> inputs) {
  RouteChangeReason reason;
  {
    std::lock_guard lock(mutex_);
    // Only the number of ports decides the reason: going from two to one reports a lost device,
    // while swapping one for another reports a new one.
    reason = inputs.size() >= inputs_.size() ? RouteChangeReason::NewDeviceAvailable
                                             : RouteChangeReason::OldDeviceUnavailable;
    inputs_ = std::move(inputs);
  }
  // Sent after the lock is released, so that a listener can ask the device for its new ports.
  notifyRouteChange(reason);
}

void NullAudioDevice::setOutputs(std::vector<AudioPortDescription> outputs) {
  {
    std::lock_guard lock(mutex_);
    outputs_ = std::move(outputs);
  }
  notifyRouteChange(RouteChangeReason::NewDeviceAvailable);
}

void NullAudioDevice::setInputGainSettable(bool settable) {
  std::lock_guard lock(mutex_);
  inputGainSettable_ = settable;
}

void NullAudioDevice::setLatencies(double input, double output) {
  std::lock_guard lock(mutex_);
  inputLatency_ = input;
  outputLatency_ = output;
}

void NullAudioDevice::setOutputVolume(float volume) {
  std::lock_guard lock(mutex_);
  outputVolume_ = volume;
}

// Drops the streams without waiting for a pass in progress, so a block already being rendered
// still completes. The callers' Stream objects stay valid but play no more.
void NullAudioDevice::changeConfiguration() {
  {
    std::lock_guard lock(mutex_);
    for (const auto& stream : streams_) stream->open = false;
    streams_.clear();
  }
  notifyConfigurationChange();
}

void NullAudioDevice::feedSignal(Signal signal) {
  std::lock_guard lock(mutex_);
  // Signal and file replace each other; an empty signal therefore leaves silence.
  signal_ = std::move(signal);
  file_.reset();
}

bool NullAudioDevice::feedFile(const QString& path, foundation::Error* error) {
  // Opened only to check that it can be read; on failure the earlier source stays in place.
  // Decoding waits until a stream asks for samples.
  if (!media::AssetReader::openAudio(path, {}, error)) return false;
  auto source = std::make_shared<FileSource>();
  source->path = path;
  std::lock_guard lock(mutex_);
  file_ = std::move(source);
  signal_ = nullptr;
  return true;
}

void NullAudioDevice::advance(double seconds) {
  {
    std::lock_guard rendering(renderMutex_);
    std::vector<std::shared_ptr<StreamState>> streams;
    {
      std::lock_guard lock(mutex_);
      // Working on a copy leaves mutex_ free while callbacks run. A stream opened during the pass
      // first renders at the next advance.
      streams = streams_;
    }
    // The clock has not moved yet, so a callback that reads currentTime sees the time at which
    // this advance began.
    for (const auto& stream : streams) render(*stream, seconds);
  }
  std::vector<std::shared_ptr<std::function<void(double)>>> observers;
  double now = 0;
  {
    std::lock_guard lock(mutex_);
    clock_ += seconds;
    now = clock_;
    std::erase_if(advanceObservers_, [](const auto& observer) { return observer.expired(); });
    for (const auto& observer : advanceObservers_) {
      // The strong reference keeps the handler alive through its call, so it may still run once if
      // its token is dropped meanwhile.
      if (auto handler = observer.lock()) observers.push_back(std::move(handler));
    }
  }
  for (const auto& handler : observers) (*handler)(now);
}

// The returned token owns the handler and the device holds only a weak reference, so dropping the
// token ends the observation.
std::shared_ptr<void> NullAudioDevice::observeAdvances(std::function<void(double now)> handler) {
  auto token = std::make_shared<std::function<void(double)>>(std::move(handler));
  std::lock_guard lock(mutex_);
  advanceObservers_.push_back(token);
  return token;
}

void NullAudioDevice::render(StreamState& stream, double seconds) {
  const AudioStreamConfiguration& configuration = stream.configuration;
  const double total = stream.pendingFrames + seconds * configuration.sampleRate;
  long long remaining = static_cast<long long>(std::floor(total));
  stream.pendingFrames = total - static_cast<double>(remaining);
  // The flag is checked before each block, so a stream closed midway skips the rest of the
  // advance.
  while (remaining > 0 && stream.open) {
    // The last block may be short: 1000 frames with a buffer of 512 render as 512 and 488.
    const int frames = static_cast<int>(std::min<long long>(configuration.framesPerBuffer, remaining));
    fillInput(stream, frames);
    // Cleared so that a callback which leaves samples unwritten plays silence and not the previous
    // block.
    for (auto& channel : stream.output) std::fill_n(channel.begin(), frames, 0.0f);
    AudioIOCycle cycle;
    cycle.input = stream.inputPointers.data();
    cycle.inputChannels = configuration.inputChannels;
    cycle.output = stream.outputPointers.data();
    cycle.outputChannels = configuration.outputChannels;
    cycle.frames = frames;
    cycle.sampleTime = stream.sampleTime;
    // Derived from frame counts, because clock_ stands still during the pass. A stream opened at
    // frame 48000 that has played 24000 frames at 48000 Hz reads 1.5 seconds.
    cycle.hostTime = static_cast<double>(stream.startFrame + stream.sampleTime) / configuration.sampleRate;
    stream.callback(cycle);
    record(stream, frames);
    stream.sampleTime += frames;
    remaining -= frames;
  }
}

void NullAudioDevice::fillInput(StreamState& stream, int frames) {
  const int channels = stream.configuration.inputChannels;
  if (channels == 0) return;
  const double rate = stream.configuration.sampleRate;
  // Keeps the source from being replaced midway through a block.
  std::lock_guard lock(mutex_);
  for (int c = 0; c < channels; ++c) {
    float* out = stream.input[c].data();
    if (signal_) {
      for (int i = 0; i < frames; ++i) out[i] = signal_(c, stream.sampleTime + i, rate);
    } else if (file_) {
      const std::vector<float>& samples = file_->samples(rate, channels);
      const long long available = static_cast<long long>(samples.size()) / channels;
      for (int i = 0; i < frames; ++i) {
        // Counted from the stream's own start, so each stream hears the file from its beginning,
        // then silence past its end.
        const long long frame = stream.sampleTime + i;
        out[i] = frame < available ? samples[frame * channels + c] : 0.0f;
      }
    } else {
      std::fill_n(out, frames, 0.0f);
    }
  }
}

void NullAudioDevice::record(const StreamState& stream, int frames) {
  if (output_ == Output::Discarded) return;
  std::lock_guard lock(mutex_);
  const int channels = stream.configuration.outputChannels;
  if (played_.size() < static_cast<size_t>(channels)) played_.resize(channels);
  // The recording is indexed on the device's timeline: a stream opened at 1 second at 48000 Hz
  // puts its first block at frame 48000, and the gap before it is filled with zeros.
  const long long first = stream.startFrame + stream.sampleTime;
  for (int c = 0; c < channels; ++c) {
    std::vector<float>& played = played_[c];
    if (played.size() < static_cast<size_t>(first + frames)) played.resize(first + frames, 0.0f);
    const float* rendered = stream.output[c].data();
    // Added rather than assigned, so streams playing at the same time are mixed.
    for (int i = 0; i < frames; ++i) played[first + i] += rendered[i];
  }
}

std::vector<std::vector<float>> NullAudioDevice::playedOutput() const {
  std::lock_guard lock(mutex_);
  return played_;
}

void NullAudioDevice::clearPlayedOutput() {
  std::lock_guard lock(mutex_);
  played_.clear();
}

int NullAudioDevice::openStreamCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(streams_.size());
}

std::vector<AudioPortDescription> NullAudioDevice::availableInputs() const {
  std::lock_guard lock(mutex_);
  return inputs_;
}

std::vector<AudioPortDescription> NullAudioDevice::outputs() const {
  std::lock_guard lock(mutex_);
  return outputs_;
}

double NullAudioDevice::inputLatency() const {
  std::lock_guard lock(mutex_);
  return inputLatency_;
}

double NullAudioDevice::outputLatency() const {
  std::lock_guard lock(mutex_);
  return outputLatency_;
}

float NullAudioDevice::outputVolume() const {
  std::lock_guard lock(mutex_);
  return outputVolume_;
}

bool NullAudioDevice::isInputGainSettable() const {
  std::lock_guard lock(mutex_);
  return inputGainSettable_;
}

float NullAudioDevice::inputGain() const {
  std::lock_guard lock(mutex_);
  return inputGain_;
}

bool NullAudioDevice::setInputGain(float gain) {
  std::lock_guard lock(mutex_);
  if (!inputGainSettable_) return false;
  inputGain_ = std::clamp(gain, 0.0f, 1.0f);
  return true;
}

double NullAudioDevice::currentTime() const {
  std::lock_guard lock(mutex_);
  return clock_;
}

std::unique_ptr<AudioStream> NullAudioDevice::openStream(const AudioStreamConfiguration& configuration,
                                                         AudioRenderCallback callback, foundation::Error* error) {
  // Zero channels are allowed on either side, which is how output-only and input-only streams are
  // opened.
  if (configuration.sampleRate <= 0 || configuration.framesPerBuffer <= 0 || configuration.outputChannels < 0 ||
      configuration.inputChannels < 0 || !callback) {
    if (error)
      *error =
          audioError(AudioErrorCode::UnsupportedFormat, QStringLiteral("The audio stream's format is not supported."));
    return nullptr;
  }
  auto state = std::make_shared<StreamState>();
  state->configuration = configuration;
  state->callback = std::move(callback);
  state->input.assign(configuration.inputChannels, std::vector<float>(configuration.framesPerBuffer));
  state->output.assign(configuration.outputChannels, std::vector<float>(configuration.framesPerBuffer));
  // Taken only after the buffers have their final size.
  for (auto& channel : state->input) state->inputPointers.push_back(channel.data());
  for (auto& channel : state->output) state->outputPointers.push_back(channel.data());
  std::lock_guard lock(mutex_);
  // Read under the same lock that adds the stream, so the clock cannot move between the two.
  state->startFrame = std::llround(clock_ * configuration.sampleRate);
  streams_.push_back(state);
  // The stream shares ownership of the device and keeps it alive, which requires the device itself
  // to be held by a shared_ptr.
  return std::make_unique<Stream>(shared_from_this(), state);
}

}  // namespace platform::audio
