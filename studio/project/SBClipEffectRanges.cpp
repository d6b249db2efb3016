/*
 * Brings effect settings into their permitted ranges. Single values are clamped directly, while
 * the dynamics dictionary is copied and walked stage by stage against tables of key, minimum and
 * maximum. Numbers out of range move to the nearest bound, unusable entries are dropped, and keys
 * without a table entry pass through. No state is kept and the caller's dictionary stays
 * untouched.
 */
#include "studio/project/SBClipEffectRanges.h"

#include "studio/project/SBClipAsset.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

// Both bounds are inclusive, and the key must match the one the clip stores its setting under.
struct EffectRange {
  const char* key;
  double minimum;
  double maximum;
};

// Older pitch steps resolve to eighths of the 2400-cent range.
constexpr double stepsPerResolvedPitch = 8;

constexpr EffectRange noiseGateRanges[] = {
    {"threshold", -40, 20},     {"headroom", 0.1, 40},    {"expansionThreshold", -100, 0}, {"expansionRatio", 1, 50},
    {"attackTime", 0.001, 0.3}, {"releaseTime", 0.01, 3}, {"masterGain", -40, 40},
};
constexpr EffectRange compressorRanges[] = {
    {"threshold", -100, 20},  {"ratio", 1, 30},        {"attackTime", 0.001, 0.3},
    {"releaseTime", 0.01, 3}, {"masterGain", -40, 40},
};
constexpr EffectRange equaliserRanges[] = {{"masterGain", -96, 24}};
constexpr EffectRange bandRanges[] = {{"type", 0, 4}, {"frequency", 20, 20480}, {"gain", -96, 24}, {"q", 0.01, 20}};

// NaN and infinities become the minimum; std::clamp alone would let NaN through, since its
// comparisons are all false.
double within(double value, double minimum, double maximum) {
  return std::isfinite(value) ? std::clamp(value, minimum, maximum) : minimum;
}

// Absent keys stay absent, so no defaults are invented here. A gate threshold of 35 becomes 20,
// while one that is not a number is removed. Numbers kept are rewritten as double.
QVariantMap withinRanges(QVariantMap values, std::span<const EffectRange> ranges) {
  for (const EffectRange& range : ranges) {
    const QString key = QString::fromLatin1(range.key);
    if (!values.contains(key)) continue;
    bool isNumber = false;
    const double number = values.value(key).toDouble(&isNumber);
    if (isNumber && std::isfinite(number)) {
      values.insert(key, std::clamp(number, range.minimum, range.maximum));
    } else {
      values.remove(key);
    }
  }
  return values;
}

QVariantMap equaliserWithinRanges(const QVariantMap& equaliser) {
  QVariantMap result = withinRanges(equaliser, equaliserRanges);
  const QString bandsKey = QStringLiteral("bands");
  if (!result.contains(bandsKey)) return result;
  QVariantList bands;
  for (const QVariant& band : result.value(bandsKey).toList()) {
    // Entries that are not maps are skipped, so later bands move up.
    if (band.typeId() == QMetaType::QVariantMap) bands << withinRanges(band.toMap(), bandRanges);
  }
  result.insert(bandsKey, bands);
  return result;
}

}  // namespace

double SBClipEffectRanges::volume(double value) { return within(value, 0, 1); }
double SBClipEffectRanges::pan(double value) { return within(value, -1, 1); }
double SBClipEffectRanges::echo(double value) { return within(value, 0, 1); }
double SBClipEffectRanges::reverb(double value) { return within(value, 0, 1); }
double SBClipEffectRanges::pitch2400(double value) { return within(value, -1, 1); }
// Eight steps of 300 cents make 2400, the same span as pitch2400() at 1; 10 steps become 8.
double SBClipEffectRanges::pitchSteps(double value) {
  return within(value, -stepsPerResolvedPitch, stepsPerResolvedPitch);
}

// Out-of-range types fall back to 0 rather than the nearest bound, and fractions are cut off, so
// 2.9 gives 2.
int SBClipEffectRanges::audioFilterType(double value) {
  return std::isfinite(value) && value >= 0 && value <= lastVoiceFilterType ? int(value) : 0;
}

QVariantMap SBClipEffectRanges::dynamicProcessor(const QVariantMap& settings) {
  QVariantMap result = settings;
  const auto clampEntry = [&result](const QString& key, const auto& clamp) {
    const QVariant entry = result.value(key);
    if (entry.typeId() == QMetaType::QVariantMap) {
      result.insert(key, clamp(entry.toMap()));
    } else {
      // A stage that is not a map cannot be clamped, so it is removed whole.
      result.remove(key);
    }
  };
  if (result.contains(SBClipAsset::noiseGateKey))
    clampEntry(SBClipAsset::noiseGateKey, [](const QVariantMap& gate) { return withinRanges(gate, noiseGateRanges); });
  if (result.contains(SBClipAsset::audioCompressionKey))
    clampEntry(SBClipAsset::audioCompressionKey,
               [](const QVariantMap& compressor) { return withinRanges(compressor, compressorRanges); });
  if (result.contains(SBClipAsset::audioEQKey)) clampEntry(SBClipAsset::audioEQKey, equaliserWithinRanges);
  return result;
}
