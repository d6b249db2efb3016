#pragma once

#include "platform/image/SinglePrecisionRounding.h"

#include <QString>

// Number reading and rounding shared by the layout engine: values read as single
// precision, rounded as every studio frame operation rounds.
namespace SBGridNumbers {
using platform::image::ceil32;
using platform::image::floor32;
// The leading decimal integer of the text (optional sign), 0 when there is none.
long integerValue(const QString& text);
// The leading decimal number of the text as a single-precision value, 0 when there is none.
double floatValue(const QString& text);
}  // namespace SBGridNumbers
