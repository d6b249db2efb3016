/*
 * Ties the single stored value to the wet/dry mix of a reverb unit.
 */
#include "studio/audio/SBAudioUnitTapReverbFilter.h"

#include "platform/audio/ReverbUnit.h"

using platform::audio::ReverbUnit;

SBAudioUnitTapReverbFilter::SBAudioUnitTapReverbFilter()
    : SBAudioUnitTapSingleValueFilter(std::make_unique<ReverbUnit>(), ReverbUnit::WetDryMix) {}
