#include "studio/audio/SBDynamicsSettings.h"

#include "platform/audio/DynamicsProcessorUnit.h"
#include "studio/audio/SBClipEffectMetadata.h"

#include <QString>

using platform::audio::DynamicsProcessorUnit;

namespace {

constexpr double kRatioHeadRoom = 40;

// Dictionary keys in parameter id order.
const std::array<QString, SBDynamicsSettings::count> kKeys = {
    QStringLiteral("threshold"),          QStringLiteral("headroom"),   QStringLiteral("expansionRatio"),
    QStringLiteral("expansionThreshold"), QStringLiteral("attackTime"), QStringLiteral("releaseTime"),
    QStringLiteral("masterGain")};
const QString kRatioKey = QStringLiteral("ratio");

}  // namespace

SBDynamicsSettings SBDynamicsSettings::noiseGateInitial() { return {{20, 40, 4, -100, 0.05, 0.05, 0}}; }

SBDynamicsSettings SBDynamicsSettings::compressionInitial() { return {{20, 40, 1, -100, 0.03, 0.03, 0}}; }

SBDynamicsSettings SBDynamicsSettings::fromNoiseGate(const QVariantMap& gate) {
  SBDynamicsSettings result;
  for (int id = 0; id < count; ++id) result.values[id] = SBClipEffectMetadata::number(gate, kKeys[id]);
  return result;
}

SBDynamicsSettings SBDynamicsSettings::applyingCompression(const QVariantMap& compression) const {
  SBDynamicsSettings result = *this;
  for (int id = 0; id < count; ++id)
    if (id != DynamicsProcessorUnit::HeadRoom && compression.contains(kKeys[id]))
      result.values[id] = SBClipEffectMetadata::number(compression, kKeys[id]);
  if (compression.contains(kRatioKey)) {
    double ratio = SBClipEffectMetadata::number(compression, kRatioKey);
    result.values[DynamicsProcessorUnit::HeadRoom] = kRatioHeadRoom / (ratio > 0 ? ratio : 1.0);
  }
  return result;
}

bool SBDynamicsSettings::gateIsOff() const {
  return expansionThreshold() <= DynamicsProcessorUnit::kExpanderOffThreshold;
}

bool SBDynamicsSettings::compressorIsOff() const {
  return threshold() >= 20 && headRoom() >= DynamicsProcessorUnit::kUncompressedHeadRoom;
}
