#pragma once

#include <QString>

#include <cmath>

// Number reading and rounding shared by the layout engine: values read as
// single precision, and floors and ceilings taken after converting to single precision.
namespace SBGridNumbers {
inline double floor32(double value) { return std::floor(static_cast<float>(value)); }
inline double ceil32(double value) { return std::ceil(static_cast<float>(value)); }
// The leading decimal integer of the text (optional sign), 0 when there is none.
long integerValue(const QString& text);
// The leading decimal number of the text as a single-precision value, 0 when there is none.
double floatValue(const QString& text);
}  // namespace SBGridNumbers
