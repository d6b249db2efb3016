#pragma once

#include <QVariantMap>

namespace platform::audio {
class EqualizerUnit;
}

// Writes an equaliser preset of the clip effect metadata ("masterGain" and its
// "bands", each with "type", "frequency", "gain" and "q") to an equaliser unit.
// A band key that is missing leaves that band setting as it was; bands past the
// preset's list, all of them for a preset without "bands", are left out by the
// band count.
struct SBEqualizerPreset {
  static void apply(const QVariantMap& preset, platform::audio::EqualizerUnit& unit);
  // The bandwidth in octaves of a bell of quality `q`.
  static double bandwidthForQ(float q);
  // The unit's filter type code for a preset band type; -1 for an unknown type.
  static int filterTypeCode(int bandType);
};
