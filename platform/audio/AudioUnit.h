#pragma once

#include <atomic>
#include <deque>
#include <vector>

namespace platform::audio {

// An effect that changes audio in place, one block at a time, with numbered
// parameters. Parameters may be set from any thread while the unit renders:
// they live in atomics, and a unit picks a change up at its next block.
// prepare and unprepare must never overlap a render; render, bypass and reset
// belong to the rendering thread and neither lock nor allocate.
class AudioUnit {
 public:
  using ParameterId = int;

  virtual ~AudioUnit() = default;
  AudioUnit(const AudioUnit&) = delete;
  AudioUnit& operator=(const AudioUnit&) = delete;

  // Allocates what rendering `channelCount` channels at `sampleRate` in blocks
  // of at most `maxFrames` needs; false when the unit cannot run that format.
  bool prepare(double sampleRate, int channelCount, int maxFrames);
  void unprepare();
  bool isPrepared() const { return prepared_.load(std::memory_order_acquire); }

  // Stores a parameter, clamped to its range; false for an unknown or read-only id.
  bool setParameter(ParameterId id, double value);
  // The parameter's value; 0 for an unknown id.
  double parameter(ParameterId id) const;

  // True when rendering would leave the audio exactly as it is.
  virtual bool isNeutral() const = 0;
  // How many frames the output of the next render lags its input. A unit due
  // to start afresh does so now, so that the answer holds for that render.
  // Rendering thread.
  int latencyFrames();

  // Renders `frames` frames in place, in blocks of at most the prepared maximum.
  void render(float* const* channels, int frames);
  // Called instead of `render` for a block that passes the unit over; the next
  // render starts from a clean state, so no stale tail is heard.
  void bypass() { needsReset_ = true; }
  // Forgets every sample heard so far and takes up the current parameters.
  void reset();

  double sampleRate() const { return sampleRate_; }
  int channelCount() const { return channelCount_; }
  int maxFrames() const { return maxFrames_; }

 protected:
  AudioUnit() = default;

  // Declares a parameter; its index counts the declarations from 0.
  int declareParameter(ParameterId id, double initial, double minimum, double maximum, bool readOnly = false);
  float value(int index) const { return parameters_[index].value.load(std::memory_order_relaxed); }
  // Lets the unit publish a read-only figure, such as a meter.
  void publish(int index, float v) { parameters_[index].value.store(v, std::memory_order_relaxed); }

  virtual bool allocate() = 0;
  virtual void release() {}
  virtual void clearState() = 0;
  // Recomputes what the unit derives from its parameters.
  virtual void parametersChanged() {}
  // Called on the thread that set parameter `index`, once its new value is
  // stored and before the rendering thread can take it up: a unit may prepare
  // here, allocating, what the value needs. It may run while another thread
  // prepares or unprepares the unit: a unit that uses it guards that itself.
  virtual void parameterStored(int /*index*/) {}
  virtual void process(float* const* channels, int frames) = 0;
  // The lag of the output behind the input as the unit stands, set up by
  // `clearState`.
  virtual int lag() const { return 0; }

 private:
  struct Parameter {
    Parameter(ParameterId id, float initial, float minimum, float maximum, bool readOnly)
        : id(id), minimum(minimum), maximum(maximum), readOnly(readOnly), value(initial) {}
    ParameterId id;
    float minimum;
    float maximum;
    bool readOnly;
    std::atomic<float> value;
  };

  // The parameter's index, or -1.
  int indexOf(ParameterId id) const;
  void takeUpParameters();

  std::deque<Parameter> parameters_;
  std::atomic<unsigned> generation_ = 1;
  unsigned seenGeneration_ = 0;
  bool needsReset_ = true;
  std::atomic<bool> prepared_ = false;
  double sampleRate_ = 0;
  int channelCount_ = 0;
  int maxFrames_ = 0;
  std::vector<float*> blockChannels_;
};

}  // namespace platform::audio