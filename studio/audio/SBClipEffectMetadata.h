#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The keys of the clip effect metadata and how their stored values (fractions
// of 0 to 1, or -1 to 1) scale to what the effect units take. The live taps and
// the offline render read them only through here, so both hear the same.
struct SBClipEffectMetadata {
  static inline const QString volumeKey = QStringLiteral("volume");
  static inline const QString panKey = QStringLiteral("pan");
  static inline const QString pitch2400Key = QStringLiteral("pitch2400_");
  static inline const QString pitchKey = QStringLiteral("pitch");
  static inline const QString reverbKey = QStringLiteral("reverb");
  static inline const QString echoKey = QStringLiteral("echo");
  static inline const QString noiseGateKey = QStringLiteral("noiseGate");
  static inline const QString audioCompressionKey = QStringLiteral("audioCompression");
  static inline const QString audioEQKey = QStringLiteral("audioEQ");
  static inline const QString urlKey = QStringLiteral("url");
  static inline const QString filteredURLKey = QStringLiteral("filteredURL");
  static inline const QString filterKey = QStringLiteral("filter");
  static inline const QString exportKey = QStringLiteral("export");
  static inline const QString spotIDKey = QStringLiteral("spotID");
  static inline const QString audioFilterTypeKey = QStringLiteral("audioFilterType");

  static constexpr double pitchCentsScale = 2400;
  static constexpr double reverbPercentScale = 100;
  static constexpr double echoDecayMillisecondsScale = 50;
  // The echo is a fixed 250 ms delay mixed at 25 %; its decay is the clip's setting.
  static constexpr double echoDelayMilliseconds = 250;
  static constexpr double echoMixPercent = 25;

  // A number in single precision, as the units take it; 0 when missing or not a number.
  static double number(const QVariantMap& map, const QString& key);
  // A dictionary value; none when missing or not a dictionary.
  static std::optional<QVariantMap> dictionary(const QVariantMap& map, const QString& key);

  // "volume", or 1 when the key is missing: a clip saved without it is heard, not silenced.
  static double volume(const QVariantMap& metadata);
  static double pan(const QVariantMap& metadata);
  // "pitch2400_" whenever present (even 0), else "pitch"; in cents.
  static double pitchCents(const QVariantMap& metadata);
  static double reverbPercent(const QVariantMap& metadata);
  static double echoDecayMilliseconds(const QVariantMap& metadata);
};
