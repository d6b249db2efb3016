#pragma once

#include "platform/audio/AudioUnit.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace RubberBand {
class RubberBandStretcher;
}
struct SwrContext;

namespace platform::audio {

// Shifts pitch by `Pitch` cents (-2400 to 2400) without changing the length:
// the stretcher stretches the time by the pitch ratio and FFmpeg's resampler
// resamples by its inverse. Resampling before stretching when the pitch goes up
// costs less (the stretcher then works on fewer frames), but lengthens the lag
// as the pitch rises, so it is done only up to a fifth. The shifter needs
// look-ahead, so its output lags its input by `latencyFrames()`, which a mix or
// an offline graph removes: before that it is silent, and after each reset the
// audio fades in over its first 10 ms. Both modes shift a take alike, to the
// sample, so a preview sounds as its render will. `Live` builds the resampler
// for a new pitch on the thread that sets it, so rendering never allocates;
// `Offline` is for renders whose pitch is fixed once they start, and sets the
// resampler up again on the rendering thread.
class TimePitchUnit : public AudioUnit {
 public:
  enum Parameter : ParameterId { Pitch = 1 };
  enum class Mode { Live, Offline };

  explicit TimePitchUnit(Mode mode = Mode::Live);
  ~TimePitchUnit() override;

  bool isNeutral() const override;

 protected:
  bool allocate() override;
  void release() override;
  void clearState() override;
  void parametersChanged() override;
  void parameterStored(int index) override;
  void process(float* const* channels, int frames) override;
  int lag() const override { return latency_; }

 private:
  struct ResamplerRelease {
    void operator()(SwrContext* resampler) const;
  };
  // One pitch: the stretcher's time ratio and the resampler that turns the
  // stretched audio back to the unit's rate (none when the ratio is 1).
  struct Shift {
    float pitch = 0;
    double timeRatio = 1;
    bool resamplesFirst = false;
    std::unique_ptr<SwrContext, ResamplerRelease> resampler;
  };

  // Allocates; never on the rendering thread in `Live`.
  std::unique_ptr<Shift> makeShift(float pitch) const;
  void adopt(std::unique_ptr<Shift> shift);
  // Live: takes up the shift the setting thread built last, if any.
  void adoptPendingShift();
  void freeRetiredShifts();
  void pullAvailableOutput();
  void appendToRing(const float* const* source, int frames);
  void fadeInTake(float* const* channels, int frames);
  void holdLag();

  Mode mode_;
  int pitch_;
  std::unique_ptr<RubberBand::RubberBandStretcher> stretcher_;
  std::unique_ptr<Shift> shift_;  // the rendering thread's
  // Live: shifts built by the setting thread wait in `pending_` for the
  // rendering thread, which hands the ones it replaces back in `retired_` for
  // the setting thread (or release) to free. `shiftMutex_` keeps the setting
  // thread apart from allocate and release; rendering only swaps pointers.
  std::mutex shiftMutex_;
  bool shiftsAllowed_ = false;
  double shiftSampleRate_ = 0;
  int shiftChannelCount_ = 0;
  std::atomic<Shift*> pending_ = nullptr;
  std::array<std::atomic<Shift*>, 2> retired_{};
  // The resampler's output, one buffer per channel.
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
  bool refilling_ = false;              // the ring ran dry: silence until it holds the primed lag again
  bool changedWhileRendering_ = false;  // since the last reset
  bool catchingUp_ = false;             // the stretcher stretches a little longer to fill the ring
  int latency_ = 0;
  // Output frames handed out since the last reset, while the take's start fades in.
  long long outputSinceReset_ = 0;
  std::vector<float> fadeIn_;
  int fadeInFrames_ = 0;
};

}  // namespace platform::audio
