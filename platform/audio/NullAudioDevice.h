#pragma once

#include "platform/audio/AudioDevice.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::audio {

// Sound hardware without hardware: its clock is virtual and moves only when
// `advance` is called, which runs every open stream for that time on the calling
// thread, or, once `runOnHostClock` is called, with the host's real time on a
// thread of its own (a machine without a sound server: silent input, output
// discarded). The microphone plays a synthetic signal or a file; what the streams
// render is discarded, or kept for measuring when asked for. By default it has a
// one-channel built-in microphone and the built-in speaker, input gain settable.
// Made as a shared object; an open stream keeps its device.
class NullAudioDevice final : public AudioDevice, public std::enable_shared_from_this<NullAudioDevice> {
 public:
  // The input sample of `channel` at `frame` (counted from the stream's start).
  using Signal = std::function<float(int channel, long long frame, double sampleRate)>;
  // What becomes of the sound the streams render. Kept, it grows by every frame
  // played: only for listening to a short play.
  enum class Output { Discarded, Kept };

  explicit NullAudioDevice(Output output = Output::Discarded);
  ~NullAudioDevice() override;

  // Port changes notify the route-change handler, as plugging hardware would.
  void setAvailableInputs(std::vector<AudioPortDescription> inputs);
  void setOutputs(std::vector<AudioPortDescription> outputs);
  void setInputGainSettable(bool settable);
  void setLatencies(double input, double output);
  void setOutputVolume(float volume);
  // As hardware that changes its format would: every open stream stops rendering
  // and the configuration-change handler is called.
  void changeConfiguration();

  // The microphone plays `signal` from now on; silence when it is empty.
  void feedSignal(Signal signal);
  // The microphone plays the file's audio (converted to each stream's rate and
  // channel count), then silence. False with `error` when it cannot be read.
  bool feedFile(const QString& path, foundation::Error* error);

  // From now on a thread of the device advances the clock with the host's
  // monotonic time, a few milliseconds at a time, until the device goes away.
  // Nothing else may call `advance` then.
  void runOnHostClock();
  bool runsOnHostClock() const { return hostClockRunner_ != nullptr; }

  // Moves the clock on, rendering every open stream for that long in cycles of
  // its buffer size, then calls the advance observers with the new time.
  void advance(double seconds);
  // Calls `handler` on the advancing thread after every advance while the token lives.
  [[nodiscard]] std::shared_ptr<void> observeAdvances(std::function<void(double now)> handler);
  // What the streams rendered, summed, per output channel and indexed by
  // device frame (the clock in frames at the stream's rate); cleared by
  // `clearPlayedOutput`. Empty unless the output is kept.
  std::vector<std::vector<float>> playedOutput() const;
  void clearPlayedOutput();
  int openStreamCount() const;

  std::vector<AudioPortDescription> availableInputs() const override;
  std::vector<AudioPortDescription> outputs() const override;
  double inputLatency() const override;
  double outputLatency() const override;
  float outputVolume() const override;
  bool isInputGainSettable() const override;
  float inputGain() const override;
  bool setInputGain(float gain) override;
  double currentTime() const override;
  std::unique_ptr<AudioStream> openStream(const AudioStreamConfiguration& configuration, AudioRenderCallback callback,
                                          foundation::Error* error) override;

 private:
  struct StreamState;
  class Stream;
  struct FileSource;

  void render(StreamState& stream, double seconds);
  void fillInput(StreamState& stream, int frames);
  void record(const StreamState& stream, int frames);

  class HostClockRunner;

  const Output output_;
  mutable std::mutex mutex_;
  // Held while streams render, so a stream that closes waits for its last cycle.
  std::recursive_mutex renderMutex_;
  std::vector<AudioPortDescription> inputs_;
  std::vector<AudioPortDescription> outputs_;
  bool inputGainSettable_ = true;
  float inputGain_ = 1.0f;
  double inputLatency_ = 0.002;
  double outputLatency_ = 0.005;
  float outputVolume_ = 0.5f;
  double clock_ = 0;
  Signal signal_;
  std::shared_ptr<FileSource> file_;
  std::vector<std::shared_ptr<StreamState>> streams_;
  std::vector<std::vector<float>> played_;
  std::vector<std::weak_ptr<std::function<void(double)>>> advanceObservers_;
  std::unique_ptr<HostClockRunner> hostClockRunner_;  // last: it stops before the rest goes
};

}  // namespace platform::audio
