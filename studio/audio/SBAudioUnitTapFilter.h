#pragma once

#include "platform/audio/AudioUnit.h"
#include "platform/media/AudioProcessingTap.h"

#include <atomic>
#include <memory>

// One effect unit of a tap's chain and its link to the next. The tap's audio is
// in its buffers already, so a render first has the next unit (nearer the
// source) render in place, then runs this unit over the result unless the unit
// is skipped or could not be loaded.
class SBAudioUnitTapFilter {
 public:
  explicit SBAudioUnitTapFilter(std::unique_ptr<platform::audio::AudioUnit> unit);
  virtual ~SBAudioUnitTapFilter();
  SBAudioUnitTapFilter(const SBAudioUnitTapFilter&) = delete;
  SBAudioUnitTapFilter& operator=(const SBAudioUnitTapFilter&) = delete;

  // Readies the unit for the tap's format; a unit that cannot run it is left
  // out of the signal path.
  virtual void loadInitialFormat(const platform::media::TapFormat& format, int maxFrames);
  void unload();
  // Parameters keep their values while the unit is unloaded.
  void setParameterValue(double value, platform::audio::AudioUnit::ParameterId id);
  void renderAudio(float* const* channels, int frames);
  // Passes the unit over for a block it did not hear: its next render starts
  // from a clean state. Audio thread.
  void bypass();
  // How far the output of the next render lags its input, over this unit and
  // the ones nearer the source. Audio thread.
  int latencyFrames();

  // The unit while it is loaded; null otherwise.
  platform::audio::AudioUnit* audioUnit() const;
  SBAudioUnitTapFilter* nextFilter() const { return nextFilter_.get(); }
  void setNextFilter(std::shared_ptr<SBAudioUnitTapFilter> next) { nextFilter_ = std::move(next); }
  double sampleRate() const { return sampleRate_; }

  // True when the unit is to be passed over; read on the audio thread.
  virtual bool skip() const { return false; }

 protected:
  platform::audio::AudioUnit& unit() const { return *unit_; }

 private:
  std::unique_ptr<platform::audio::AudioUnit> unit_;
  std::shared_ptr<SBAudioUnitTapFilter> nextFilter_;
  std::atomic<double> sampleRate_ = 0;
};
