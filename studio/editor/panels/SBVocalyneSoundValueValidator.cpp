/*
 * Holds the limits, texts and units of the sound values and checks typed text against them.
 * acceptsReplacement filters single edits by their characters, while numberFromText reads a whole
 * text as a number. isValid and boundTextFor both start from that number and compare it with the
 * range from typedRange, so they agree on what counts as inside. The functions keep no state
 * between calls apart from two compiled patterns.
 */
#include "studio/editor/panels/SBVocalyneSoundValueValidator.h"

#include "platform/foundation/Localization.h"
#include "studio/editor/Logging.h"

#include <QRegularExpression>

using platform::foundation::Localization::localizedString;

namespace {
const QString soundValueDigits = QStringLiteral("1234567890.");
const QChar soundValueMinus = u'-';
const QChar soundValuePoint = u'.';
}  // namespace

// Builds the range anew on each call, with its texts localised at that moment. Only mode 1 selects
// the compressor; any other number gets the noise gate's limits.
SBSoundValueRange SBVocalyneSoundValueValidator::typedRange(SBSoundValue value, int processorModeType) {
  const bool compressor = processorModeType == 1;
  const auto text = [](const char* key) { return localizedString(QString::fromLatin1(key)); };
  const QString gain = text("Gain");
  const QString decibels = text("Decibels");
  const QString seconds = text("Seconds");
  switch (value) {
    case SBSoundValue::EQMasterGain:
    case SBSoundValue::BandGain:
      return {-96,
              24,
              QStringLiteral("-96.0"),
              QStringLiteral("24.0"),
              true,
              2,
              QStringLiteral("%1 (-96dB - 24dB)").arg(gain),
              gain,
              decibels};
    case SBSoundValue::BandFrequency: {
      // Accepted up to the slider's top of 20480 Hz; only above it is the title's 20 kHz shown.
      const QString frequency = text("Frequency");
      return {20,
              20480,
              QStringLiteral("20.00"),
              QStringLiteral("20000.00"),
              false,
              2,
              QStringLiteral("%1 (20Hz - 20KHz)").arg(frequency),
              frequency,
              text("Hertz")};
    }
    case SBSoundValue::BandQ: {
      const QString q = text("Q-Factor");
      return {0.1,
              20,
              QStringLiteral("0.10"),
              QStringLiteral("20.00"),
              false,
              2,
              QStringLiteral("%1 (0.1 - 20.0)").arg(q),
              q,
              text("Quality Factor")};
    }
    case SBSoundValue::Threshold:
      return compressor ? SBSoundValueRange{-100,
                                            20,
                                            QStringLiteral("-100.0"),
                                            QStringLiteral("20.0"),
                                            true,
                                            1,
                                            text("Threshold (-100.0dB to 20.0dB)"),
                                            text("Threshold"),
                                            decibels}
                        : SBSoundValueRange{-100,
                                            0,
                                            QStringLiteral("-100.0"),
                                            QStringLiteral("0.0"),
                                            true,
                                            1,
                                            text("Threshold (-100.0dB to 0.0dB)"),
                                            text("Threshold"),
                                            decibels};
    // The bound texts carry no decimals, so a corrected entry reads "1", while the same value
    // written with the range's one decimal reads "1.0". The empty unit makes the spoken value the
    // number alone.
    case SBSoundValue::Ratio:
      return compressor ? SBSoundValueRange{1,
                                            30,
                                            QStringLiteral("1"),
                                            QStringLiteral("30"),
                                            false,
                                            1,
                                            text("Ratio (1.0:1 to 30.0:1)"),
                                            text("Ratio"),
                                            {}}
                        : SBSoundValueRange{1,
                                            50,
                                            QStringLiteral("1"),
                                            QStringLiteral("50"),
                                            false,
                                            1,
                                            text("Ratio (1.0:1 to 50.0:1)"),
                                            text("Ratio"),
                                            {}};
    case SBSoundValue::Attack:
      return {0.001,
              0.3,
              QStringLiteral("0.001"),
              QStringLiteral("0.3"),
              false,
              3,
              text("Attack (0.001 to 0.3 secs)"),
              text("Attack"),
              seconds};
    case SBSoundValue::Release:
      return {0.01,
              3.0,
              QStringLiteral("0.01"),
              QStringLiteral("3.00"),
              false,
              2,
              text("Release (0.01 to 3.0 secs)"),
              text("Release"),
              seconds};
    // Leaves the switch for the return below it, which also serves a value outside the
    // enumeration.
    case SBSoundValue::ProcessorGain:
      break;
  }
  return {-40,  40,      QStringLiteral("-40.0"), QStringLiteral("40.0"), true, 2, text("Gain (-40 to 40 dB)"),
          gain, decibels};
}

// Negative rows and rows from 4 upwards all fall to the gain, so the caller must pass only rows
// that exist.
SBSoundValue SBVocalyneSoundValueValidator::processorValueForRow(qint64 row) {
  switch (row) {
    case 0:
      return SBSoundValue::Threshold;
    case 1:
      return SBSoundValue::Ratio;
    case 2:
      return SBSoundValue::Attack;
    case 3:
      return SBSoundValue::Release;
    default:
      return SBSoundValue::ProcessorGain;
  }
}

std::optional<double> SBVocalyneSoundValueValidator::numberFromText(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
  static const QRegularExpression noDigits(QStringLiteral("^-?\\.?$"));
  // Tested first, because the number pattern demands a digit and would turn an empty field or "-."
  // into no value at all.
  if (noDigits.match(text).hasMatch()) return 0.0;
  if (!number.match(text).hasMatch()) return std::nullopt;
  return text.toDouble();
}

// Both limits count as valid. An empty text reads as 0, which passes for a gain from -96 to 24 but
// fails for a ratio that starts at 1.
bool SBVocalyneSoundValueValidator::isValid(const QString& text, SBSoundValue value, int processorModeType) {
  const std::optional<double> number = numberFromText(text);
  if (!number) return false;
  const SBSoundValueRange range = typedRange(value, processorModeType);
  return *number >= range.minimum && *number <= range.maximum;
}

// None has two meanings here, in range or not a number, so a caller that must tell them apart also
// needs isValid. A noise gate threshold of "5" gives "0.0" and one of "-120" gives "-100.0". A
// frequency of "20300" gives none, since it lies below 20480, but "21000" gives "20000.00".
std::optional<QString> SBVocalyneSoundValueValidator::boundTextFor(const QString& text, SBSoundValue value,
                                                                   int processorModeType) {
  const std::optional<double> number = numberFromText(text);
  if (!number) return std::nullopt;
  const SBSoundValueRange range = typedRange(value, processorModeType);
  if (*number < range.minimum) return range.lowerBoundText;
  if (*number > range.maximum) return range.upperBoundText;
  return std::nullopt;
}

// Judges an edit before it is applied and ignores the range, because a half-typed number may lie
// outside it: on the way to "25" the text is "2", which is too low for a frequency.
bool SBVocalyneSoundValueValidator::acceptsReplacement(const QString& text, int position, int length,
                                                       const QString& replacement, bool allowsNegative) {
  if (replacement.isEmpty()) return true;
  const QString allowed = allowsNegative ? soundValueDigits + soundValueMinus : soundValueDigits;
  for (const QChar character : replacement) {
    if (!allowed.contains(character)) {
      qCInfo(lcEditor) << "the string contains illegal characters";
      return false;
    }
  }
  // Works on a copy, since replace changes the string it is called on.
  const QString result = QString(text).replace(position, length, replacement);
  // A replacement with a minus must go in at position 0 and leave exactly one minus, in front.
  // Putting "-" before "5" passes and gives "-5"; putting it before "-5" gives "--5" and is
  // refused. Selecting all of "-5" and pasting "-3" passes, because the old minus is gone from the
  // result.
  if (replacement.contains(soundValueMinus)) {
    if (position != 0 || !result.startsWith(soundValueMinus) || result.count(soundValueMinus) > 1) return false;
  }
  // Points are counted in the result, not in the replacement, so pasting "2.5" over all of "1.5"
  // passes, while adding "." to "1.5" is refused.
  return result.count(soundValuePoint) <= 1;
}
