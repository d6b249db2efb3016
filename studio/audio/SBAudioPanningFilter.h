#pragma once

#include "studio/audio/SBAudioTapFilter.h"

// A chain of the mixer alone: volume and pan for the recording screen's monitor
// taps. The other effect setters do nothing on it.
class SBAudioPanningFilter : public SBAudioTapFilter {
 public:
  SBAudioPanningFilter() : SBAudioTapFilter(MixerOnly{}) {}
};
