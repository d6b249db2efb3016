#pragma once

#include "platform/audio/AudioUnit.h"

#include <memory>
#include <vector>

namespace RubberBand {
class RubberBandStretcher;
}
struct SwrContext;

namespace platform::audio {

// Shifts pitch by `Pitch` cents (-2400 to 2400) without changing the length.
// The shifter needs look-ahead, so its output lags its input by
// `latencyFrames()`. `Live` keeps that lag short and lets the pitch glide while
// rendering; `Offline` is for renders whose pitch is fixed once they start: it
// stretches the time and resamples with FFmpeg's resampler, which costs less, at
// the price of a longer lag that an offline graph removes. In `Offline` a change
// of pitch sets the resampler up again, which allocates: never on a live thread.
class TimePitchUnit : public AudioUnit {
 public:
  enum Parameter : ParameterId { Pitch = 1 };
  enum class Mode { Live, Offline };

  explicit TimePitchUnit(Mode mode = Mode::Live);
  ~TimePitchUnit() override;

  bool isNeutral() const override;
  int latencyFrames() const override { return latency_; }

 protected:
  bool allocate() override;
  void release() override;
  void clearState() override;
  void parametersChanged() override;
  void process(float* const* channels, int frames) override;

 private:
  struct ResamplerRelease {
    void operator()(SwrContext* resampler) const;
  };
  // Where the resampler sits: before the stretcher when the pitch goes up (it has
  // fewer frames to stretch), after it when the pitch goes down.
  enum class Resampling { None, BeforeStretching, AfterStretching };

  void configureOfflineShift();
  void pullAvailableOutput();
  void appendToRing(const float* const* source, int frames);

  Mode mode_;
  int pitch_;
  std::unique_ptr<RubberBand::RubberBandStretcher> stretcher_;
  // Offline only: the resampler and its output, one buffer per channel.
  std::unique_ptr<SwrContext, ResamplerRelease> resampler_;
  Resampling resampling_ = Resampling::None;
  float configuredPitch_ = 0;
  std::vector<std::vector<float>> resampledStorage_;
  std::vector<float*> resampled_;
  int resampledCapacity_ = 0;
  // Output waiting to be handed out: a ring of `capacity_` frames per channel.
  std::vector<std::vector<float>> ring_;
  std::vector<float*> scratch_;
  std::vector<std::vector<float>> scratchStorage_;
  int capacity_ = 0;
  int readIndex_ = 0;
  int filled_ = 0;
  int latency_ = 0;
};

}  // namespace platform::audio