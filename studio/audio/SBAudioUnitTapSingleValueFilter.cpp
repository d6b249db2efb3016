/*
 * Keeps one value in an atomic for reading back and writes it to one unit parameter, with both
 * starting at 0.
 */
#include "studio/audio/SBAudioUnitTapSingleValueFilter.h"

SBAudioUnitTapSingleValueFilter::SBAudioUnitTapSingleValueFilter(std::unique_ptr<platform::audio::AudioUnit> unit,
                                                                 platform::audio::AudioUnit::ParameterId id)
    : SBAudioUnitTapFilter(std::move(unit)), id_(id) {
  setParameterValue(0, id_);
}

void SBAudioUnitTapSingleValueFilter::setValue(double value) {
  value_ = value;
  setParameterValue(value, id_);
}
