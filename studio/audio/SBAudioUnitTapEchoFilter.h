#pragma once

#include "studio/audio/SBAudioUnitTapSingleValueFilter.h"

// The echo: a 250 ms delay mixed at 25 %, whose decay (ms) is the clip's echo.
class SBAudioUnitTapEchoFilter : public SBAudioUnitTapSingleValueFilter {
 public:
  SBAudioUnitTapEchoFilter();

  double echo() const { return value(); }
  void setEcho(double decayMilliseconds) { setValue(decayMilliseconds); }

  bool skip() const override { return echo() == 0; }
};
