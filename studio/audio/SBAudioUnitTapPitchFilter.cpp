/*
 * Ties the single stored value to the pitch parameter of a time-pitch unit created in live mode.
 */
#include "studio/audio/SBAudioUnitTapPitchFilter.h"

#include "platform/audio/TimePitchUnit.h"

using platform::audio::TimePitchUnit;

SBAudioUnitTapPitchFilter::SBAudioUnitTapPitchFilter()
    : SBAudioUnitTapSingleValueFilter(std::make_unique<TimePitchUnit>(TimePitchUnit::Mode::Live),
                                      TimePitchUnit::Pitch) {}
