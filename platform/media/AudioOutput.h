#pragma once

#include "platform/foundation/Error.h"

#include <functional>
#include <memory>

namespace platform::media {

class Clock;

struct AudioOutputFormat {
  double sampleRate = 48000;
  int channelCount = 2;
  int framesPerBuffer = 1024;
};

// A running output stream; destroying it stops the stream, and its render
// function is not called afterwards.
class AudioOutputStream {
 public:
  virtual ~AudioOutputStream() = default;
};

// Where players send their sound: a sound device's output with its format,
// latency and clock. `platform/audio` implements it on its devices (the real
// one and the null device on a virtual clock).
class AudioOutput {
 public:
  // Fills `channels` (planar 32-bit float, silent on entry) with `frames`
  // frames; `hostTime` is the output clock's time at the first frame. Runs on
  // the output's audio thread: no locks, no allocation, no waiting, unless the
  // output's clock is driven (then it runs on the driving thread).
  using Render = std::function<void(float* const* channels, int channelCount, int frames, double hostTime)>;

  virtual ~AudioOutput() = default;

  virtual AudioOutputFormat format() const = 0;
  // Seconds from rendering a frame to hearing it.
  virtual double latency() const = 0;
  // The output's clock: the audio clock players take as their master clock.
  virtual std::shared_ptr<Clock> clock() const = 0;
  // Null with `error` filled when the output cannot start.
  virtual std::unique_ptr<AudioOutputStream> start(Render render, foundation::Error* error) = 0;

  // The output players use unless given another; set once by the program (or a
  // test) at start. Null until then: players without an output are silent and
  // run on the host-time clock.
  static std::shared_ptr<AudioOutput> defaultOutput();
  static void setDefaultOutput(std::shared_ptr<AudioOutput> output);
};

}  // namespace platform::media
