#pragma once

#include <QVariantMap>

#include <array>
#include <optional>

// The seven settings of a dynamics processor, by unit parameter id (threshold
// 0, head room 1, expansion ratio 2, expansion threshold 3, attack 4, release 5,
// master gain 6), and how the noise gate and compressor dictionaries of the
// clip effect metadata change them.
struct SBDynamicsSettings {
  static constexpr int count = 7;
  std::array<double, count> values{};

  // Gate off: the expander sits at -100 dB.
  static SBDynamicsSettings noiseGateInitial();
  // Compressor off: threshold 20 dB and a head room of 40 dB (ratio 1).
  static SBDynamicsSettings compressionInitial();

  // Every key of the gate dictionary applies; a missing key applies 0.
  static SBDynamicsSettings fromNoiseGate(const QVariantMap& gate);
  // Only the keys present apply; "ratio" r becomes a head room of 40 / r dB,
  // and a ratio that is not above 0 counts as 1 (no compression).
  SBDynamicsSettings applyingCompression(const QVariantMap& compression) const;

  double headRoom() const { return values[1]; }
  double threshold() const { return values[0]; }
  double expansionThreshold() const { return values[3]; }

  // The live units' tests for a stage that does nothing.
  bool gateIsOff() const;
  bool compressorIsOff() const;
};
