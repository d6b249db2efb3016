/*
 * Stores the shift through the single-value base and has the chain pass the unit over at exactly
 * 0.
 */
#pragma once

#include "studio/audio/SBAudioUnitTapSingleValueFilter.h"

// The pitch shift, in cents.
class SBAudioUnitTapPitchFilter : public SBAudioUnitTapSingleValueFilter {
 public:
  SBAudioUnitTapPitchFilter();

  double pitch() const { return value(); }
  void setPitch(double cents) { setValue(cents); }

  bool skip() const override { return pitch() == 0; }
};
