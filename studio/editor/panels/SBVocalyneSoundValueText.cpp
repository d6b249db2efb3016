/*
 * Formats sound values in fixed-point notation, so 0.5 with two decimals gives "0.50", and adds
 * units for speech.
 */
#include "studio/editor/panels/SBVocalyneSoundValueText.h"

QString sbSoundValueText(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString sbSoundValueAccessibilityText(const QString& text, const QString& unit) {
  return unit.isEmpty() ? text : QStringLiteral("%1,%2").arg(text, unit);
}
