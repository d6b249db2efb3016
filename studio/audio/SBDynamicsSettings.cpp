/*
 * Builds the values of a dynamics stage from metadata dictionaries through one key table whose
 * index is the unit parameter id. A gate dictionary replaces the whole set, while a compression
 * dictionary is laid over a copy of the current settings.
 */
#include "studio/audio/SBDynamicsSettings.h"

#include "platform/audio/DynamicsProcessorUnit.h"
#include "studio/audio/SBClipEffectMetadata.h"

#include <QString>

using platform::audio::DynamicsProcessorUnit;

namespace {

constexpr double ratioHeadRoom = 40;

// Dictionary keys in parameter id order.
const std::array<QString, SBDynamicsSettings::count> dynamicsKeys = {
    QStringLiteral("threshold"),          QStringLiteral("headroom"),   QStringLiteral("expansionRatio"),
    QStringLiteral("expansionThreshold"), QStringLiteral("attackTime"), QStringLiteral("releaseTime"),
    QStringLiteral("masterGain")};
const QString ratioKey = QStringLiteral("ratio");

}  // namespace

SBDynamicsSettings SBDynamicsSettings::noiseGateInitial() { return {{20, 40, 4, -100, 0.05, 0.05, 0}}; }

SBDynamicsSettings SBDynamicsSettings::compressionInitial() { return {{20, 40, 1, -100, 0.03, 0.03, 0}}; }

SBDynamicsSettings SBDynamicsSettings::fromNoiseGate(const QVariantMap& gate) {
  SBDynamicsSettings result;
  // A gate without "expansionThreshold" therefore gets 0 there, not the -100 of
  // `noiseGateInitial`.
  for (int id = 0; id < count; ++id) result.values[id] = SBClipEffectMetadata::number(gate, dynamicsKeys[id]);
  return result;
}

SBDynamicsSettings SBDynamicsSettings::applyingCompression(const QVariantMap& compression) const {
  SBDynamicsSettings result = *this;
  // Head room is skipped even when "headroom" is present, because for the compressor it comes from
  // "ratio" alone.
  for (int id = 0; id < count; ++id)
    if (id != DynamicsProcessorUnit::HeadRoom && compression.contains(dynamicsKeys[id]))
      result.values[id] = SBClipEffectMetadata::number(compression, dynamicsKeys[id]);
  if (compression.contains(ratioKey)) {
    double ratio = SBClipEffectMetadata::number(compression, ratioKey);
    // Ratio 4 gives 40 / 4 = 10 dB of head room and ratio 1 the full 40; the test for above 0 also
    // prevents a division by zero.
    result.values[DynamicsProcessorUnit::HeadRoom] = ratioHeadRoom / (ratio > 0 ? ratio : 1.0);
  }
  return result;
}

bool SBDynamicsSettings::gateIsOff() const {
  return expansionThreshold() <= DynamicsProcessorUnit::expanderOffThreshold;
}

bool SBDynamicsSettings::compressorIsOff() const {
  // Both conditions must hold: a lower threshold or a smaller head room alone makes the stage
  // count as active.
  return threshold() >= 20 && headRoom() >= DynamicsProcessorUnit::uncompressedHeadRoom;
}
