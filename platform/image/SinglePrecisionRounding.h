#pragma once

#include <cmath>

namespace platform::image {

// The studio rounds frame sizes and offsets the way its layouts were first made:
// the value is converted to single precision before it is floored or ceiled, so
// 639.99999999 floors to 640, not 639.
inline double floor32(double value) { return std::floor(static_cast<float>(value)); }
inline double ceil32(double value) { return std::ceil(static_cast<float>(value)); }

}  // namespace platform::image
