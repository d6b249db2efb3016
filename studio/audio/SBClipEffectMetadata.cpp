/*
 * Turns clip metadata of loose types into the numbers the effect units take: the readers fetch
 * their key through `number` and, except for volume and pan, multiply by that key's scale.
 */
#include "studio/audio/SBClipEffectMetadata.h"

double SBClipEffectMetadata::number(const QVariantMap& map, const QString& key) {
  const QVariant value = map.value(key);
  bool ok = false;
  float result = value.toFloat(&ok);
  // A string such as "0.5" converts with `ok` true, so the type test is what makes it count as 0.
  return ok && value.typeId() != QMetaType::QString ? result : 0.0;
}

std::optional<QVariantMap> SBClipEffectMetadata::dictionary(const QVariantMap& map, const QString& key) {
  const QVariant value = map.value(key);
  if (value.typeId() != QMetaType::QVariantMap) return std::nullopt;
  return value.toMap();
}

double SBClipEffectMetadata::volume(const QVariantMap& metadata) {
  // The key test is needed because `number` gives 0 for a missing key; a key holding a non-number
  // still gives 0.
  return metadata.contains(volumeKey) ? number(metadata, volumeKey) : 1.0;
}

double SBClipEffectMetadata::pan(const QVariantMap& metadata) { return number(metadata, panKey); }

double SBClipEffectMetadata::pitchCents(const QVariantMap& metadata) {
  const QString& key = metadata.contains(pitch2400Key) ? pitch2400Key : pitchKey;
  return number(metadata, key) * pitchCentsScale;
}

double SBClipEffectMetadata::reverbPercent(const QVariantMap& metadata) {
  return number(metadata, reverbKey) * reverbPercentScale;
}

double SBClipEffectMetadata::echoDecayMilliseconds(const QVariantMap& metadata) {
  return number(metadata, echoKey) * echoDecayMillisecondsScale;
}
