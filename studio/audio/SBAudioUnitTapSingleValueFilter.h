#pragma once

#include "studio/audio/SBAudioUnitTapFilter.h"

// A unit driven by one stored value written to one parameter: the echo's
// decay, the pitch shift, the reverb's mix.
class SBAudioUnitTapSingleValueFilter : public SBAudioUnitTapFilter {
 public:
  SBAudioUnitTapSingleValueFilter(std::unique_ptr<platform::audio::AudioUnit> unit,
                                  platform::audio::AudioUnit::ParameterId id);

  double value() const { return value_; }
  void setValue(double value);

 private:
  platform::audio::AudioUnit::ParameterId id_;
  std::atomic<double> value_ = 0;
};
