#pragma once

#include <QString>

#include <optional>

// The values of the custom equaliser and dynamics forms that can be typed.
enum class SBSoundValue {
  EQMasterGain,
  BandFrequency,
  BandQ,
  BandGain,
  Threshold,
  Ratio,
  Attack,
  Release,
  ProcessorGain
};

// How a value is typed and shown: the inclusive range Done accepts (the dynamics
// sliders and the master gain slider span it too), the texts that replace an
// entry below or above it, the decimals it is written with, and the localised
// title of its input overlay (the dynamics rows' title too), its spoken name
// and its unit (empty for the ratio).
struct SBSoundValueRange {
  double minimum;
  double maximum;
  QString lowerBoundText;
  QString upperBoundText;
  // Whether "-" may be typed.
  bool allowsNegative;
  int decimals;
  QString title;
  QString label;
  QString unit;
};

// Checks the texts typed into the sound value overlay. A text is a value only as
// a whole: digits with at most one point after at most one leading minus. A text
// without digits (empty, or a lone "-" or ".") reads as 0, so an empty gain is 0
// and an empty ratio is below its range; letters or a second minus ("--5") are no value.
// The processor mode (0 noise gate, 1 compressor) matters for threshold and ratio only.
class SBVocalyneSoundValueValidator {
 public:
  static SBSoundValueRange typedRange(SBSoundValue value, int processorModeType);
  // Rows 0 to 3 of the dynamics form are threshold, ratio, attack and release; any other the gain.
  static SBSoundValue processorValueForRow(qint64 row);

  // None unless the whole text is a number or holds no digit at all (then 0).
  static std::optional<double> numberFromText(const QString& text);
  static bool isValid(const QString& text, SBSoundValue value, int processorModeType);
  // For a number outside the range, the bound text Done shows instead (the lower
  // one below the range); none for a valid number or for a text that is no number.
  static std::optional<QString> boundTextFor(const QString& text, SBSoundValue value, int processorModeType);

  // The keyboard filter: whether replacing `length` characters at `position` of
  // `text` by `replacement` is allowed. Deleting always is; otherwise only digits
  // and "." (and "-" where negatives are allowed), a minus only at the start and
  // once, and at most one point in the result.
  static bool acceptsReplacement(const QString& text, int position, int length, const QString& replacement,
                                 bool allowsNegative);
};
