/*
 * Writes a preset dictionary to an equaliser unit, first the band count and global gain, then the
 * settings of each band by its index in the list. Band types go through a lookup table and Q
 * through a formula, because the unit takes its own type codes and a bandwidth instead.
 */
#include "studio/audio/SBEqualizerPreset.h"

#include "platform/audio/EqualizerUnit.h"
#include "studio/audio/SBClipEffectMetadata.h"

#include <QVariantList>

#include <array>
#include <cmath>

using platform::audio::EqualizerUnit;

namespace {
const QString bandsKey = QStringLiteral("bands");
const QString masterGainKey = QStringLiteral("masterGain");
const QString typeKey = QStringLiteral("type");
const QString frequencyKey = QStringLiteral("frequency");
const QString gainKey = QStringLiteral("gain");
const QString qKey = QStringLiteral("q");
}  // namespace

int SBEqualizerPreset::filterTypeCode(int bandType) {
  static constexpr std::array<int, 5> codes = {EqualizerUnit::ButterworthHighPass, EqualizerUnit::LowShelf,
                                               EqualizerUnit::Parametric, EqualizerUnit::HighShelf,
                                               EqualizerUnit::ButterworthLowPass};
  // The type comes from metadata, so both ends are checked before indexing; 0 to 4 are valid, and
  // 2 gives the parametric band.
  return bandType >= 0 && bandType < int(codes.size()) ? codes[bandType] : -1;
}

double SBEqualizerPreset::bandwidthForQ(float q) {
  double h = double(q) * double(q);
  // x stays at or above 1 for a nonzero q, which keeps the square root real. For q = 1, h is 1 and
  // x is 1.5, so log10(2.618) × 3.322 gives about 1.39 octaves; the factor turns log10 into very
  // nearly log2.
  double x = (2 * h + 1) / (2 * h);
  return std::log10(x + std::sqrt(x * x - 1)) * 3.3222591362126246;
}

void SBEqualizerPreset::apply(const QVariantMap& preset, EqualizerUnit& unit) {
  // A preset without bands still sets the count, so no band of an earlier preset keeps playing.
  const QVariantList bands = preset.value(bandsKey).toList();
  unit.setParameter(EqualizerUnit::NumberOfBands, bands.size());
  // Unlike the band keys, a missing master gain is written as 0, replacing that of an earlier
  // preset.
  unit.setParameter(EqualizerUnit::GlobalGain, SBClipEffectMetadata::number(preset, masterGainKey));
  for (int i = 0; i < bands.size(); ++i) {
    // A list entry that is not a dictionary becomes an empty map, so its band is only taken out of
    // bypass.
    const QVariantMap band = bands[i].toMap();
    unit.setBandParameter(EqualizerUnit::BypassBand, i, 0);
    // An unknown type is refused by the unit, so the band keeps the type it had.
    if (band.contains(typeKey))
      unit.setBandParameter(EqualizerUnit::FilterType, i, filterTypeCode(band.value(typeKey).toInt()));
    // Without these key tests a missing value would be read as 0 and overwrite the band's setting.
    if (band.contains(frequencyKey))
      unit.setBandParameter(EqualizerUnit::Frequency, i, SBClipEffectMetadata::number(band, frequencyKey));
    if (band.contains(gainKey))
      unit.setBandParameter(EqualizerUnit::Gain, i, SBClipEffectMetadata::number(band, gainKey));
    if (band.contains(qKey))
      unit.setBandParameter(EqualizerUnit::Bandwidth, i,
                            bandwidthForQ(float(SBClipEffectMetadata::number(band, qKey))));
  }
}
