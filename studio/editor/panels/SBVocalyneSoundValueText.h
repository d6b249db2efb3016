#pragma once

#include <QString>

// How the sound forms write a value: with `decimals` places ("%.2f" and the like).
QString sbSoundValueText(double value, int decimals);
// A slider's spoken value: "text,unit", or the text alone without a unit.
QString sbSoundValueAccessibilityText(const QString& text, const QString& unit);
