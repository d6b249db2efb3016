#pragma once

#include "platform/audio/AudioPort.h"
#include "platform/foundation/Error.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::audio {

// One render cycle of a stream: `frames` frames of input from the stream's input
// port (32-bit float, one buffer per channel; none for an output-only stream) and
// the output buffers the callback fills (they hold silence when it starts).
struct AudioIOCycle {
  const float* const* input = nullptr;
  int inputChannels = 0;
  float* const* output = nullptr;
  int outputChannels = 0;
  int frames = 0;
  long long sampleTime = 0;  // frames the stream has rendered before this cycle
  double hostTime = 0;       // the device clock, in seconds, at the cycle's first frame
};

// Runs on the device's audio thread: it must not block, lock or allocate.
using AudioRenderCallback = std::function<void(const AudioIOCycle&)>;

struct AudioStreamConfiguration {
  double sampleRate = 48000;
  int framesPerBuffer = 1024;
  int inputChannels = 0;  // 0: output only
  int outputChannels = 2;
  QString inputUid;  // the input port; empty for the device's default
};

// A running stream; destroying it stops it, and the callback is not called after.
class AudioStream {
 public:
  virtual ~AudioStream() = default;
};

// The sound hardware behind the audio session: its ports, levels and clock, and
// streams that call a render callback once per buffer. Port and level queries
// run on the main thread.
class AudioDevice {
 public:
  // Why the ports changed, as the session reports it.
  enum class RouteChangeReason { Unknown = 0, NewDeviceAvailable = 1, OldDeviceUnavailable = 2 };
  using RouteChangeHandler = std::function<void(RouteChangeReason)>;
  using ConfigurationChangeHandler = std::function<void()>;

  virtual ~AudioDevice() = default;

  virtual std::vector<AudioPortDescription> availableInputs() const = 0;
  virtual std::vector<AudioPortDescription> outputs() const = 0;
  virtual double inputLatency() const = 0;   // seconds
  virtual double outputLatency() const = 0;  // seconds
  virtual float outputVolume() const = 0;    // 0 to 1
  virtual bool isInputGainSettable() const = 0;
  virtual float inputGain() const = 0;  // 0 to 1
  virtual bool setInputGain(float gain) = 0;
  // The device clock in seconds.
  virtual double currentTime() const = 0;

  // Null with `error` set when the hardware cannot run the configuration.
  virtual std::unique_ptr<AudioStream> openStream(const AudioStreamConfiguration& configuration,
                                                  AudioRenderCallback callback, foundation::Error* error) = 0;

  // Called on the main thread whenever ports come or go.
  void setRouteChangeHandler(RouteChangeHandler handler);
  // Called on the main thread when the hardware has stopped the open streams to
  // change its configuration (its format, or a reset): they must be opened again.
  void setConfigurationChangeHandler(ConfigurationChangeHandler handler);

 protected:
  void notifyRouteChange(RouteChangeReason reason);
  void notifyConfigurationChange();

 private:
  std::mutex handlerMutex_;
  RouteChangeHandler routeChangeHandler_;
  ConfigurationChangeHandler configurationChangeHandler_;
};

}  // namespace platform::audio
