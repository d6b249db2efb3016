/*
 * Arithmetic, conversion and ordering of rational media times. Sums and differences bring both
 * operands to one timescale through `convertScale` and then work on the integers, while comparison
 * takes the two fractions as they are. The operators sort out invalid and infinite times first, so
 * the integer steps see positive timescales. Results beyond 64 bits stop at the nearer end.
 */
#include "platform/media/MediaTime.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <cmath>
#include <numeric>

namespace platform::media {

namespace {

// A timescale both times can be written in without loss, as far as it fits.
int32_t commonTimescale(int32_t a, int32_t b) {
  // 600 and 44100 give 88200. 1000000000 and 44100 would need 441000000000, which passes 32 bits,
  // so the larger scale is taken and the other time is rounded to it.
  const int64_t lcm = std::lcm(static_cast<int64_t>(a), static_cast<int64_t>(b));
  return lcm <= INT32_MAX ? static_cast<int32_t>(lcm) : std::max(a, b);
}

// The 64-bit value nearest to `value`.
int64_t saturated(double value) {
  // 2^63 as a double; the largest double below it converts exactly.
  constexpr double limit = 9223372036854775808.0;
  // Casting a double outside the range is undefined, so both ends are cut off first. NaN would
  // slip through; `withSeconds` turns it away before.
  if (value >= limit) return INT64_MAX;
  if (value <= -limit) return INT64_MIN;
  return static_cast<int64_t>(std::nearbyint(value));
}

int64_t saturatedSum(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both operands have the same sign, so b's sign tells which end was
  // passed.
  return b > 0 ? INT64_MAX : INT64_MIN;
}

int64_t saturatedDifference(int64_t a, int64_t b) {
  int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  // Here overflow needs opposite signs: a negative b pushed the result upwards.
  return b < 0 ? INT64_MAX : INT64_MIN;
}

}  // namespace

MediaTime MediaTime::withSeconds(double seconds, int32_t timescale) {
  if (std::isnan(seconds)) return invalid();
  if (seconds == INFINITY) return positiveInfinity();
  return MediaTime(saturated(std::round(seconds * timescale)), timescale);
}

double MediaTime::seconds() const {
  if (isPositiveInfinity()) return INFINITY;
  if (!isNumeric()) return NAN;
  return static_cast<double>(value_) / timescale_;
}

MediaTime MediaTime::convertScale(int32_t timescale) const {
  if (!isNumeric() || timescale <= 0 || timescale == timescale_) return *this;
  // FFmpeg answers INT64_MIN when the result passes the 64 bits, whichever end it passes.
  const int64_t value = av_rescale_rnd(value_, timescale, timescale_, AV_ROUND_NEAR_INF);
  if (value == INT64_MIN && value_ != INT64_MIN) return MediaTime(value_ > 0 ? INT64_MAX : INT64_MIN, timescale);
  return MediaTime(value, timescale);
}

MediaTime MediaTime::operator+(const MediaTime& other) const {
  if (!isValid() || !other.isValid()) return invalid();
  if (isPositiveInfinity() || other.isPositiveInfinity()) return positiveInfinity();
  const int32_t scale = commonTimescale(timescale_, other.timescale_);
  return MediaTime(saturatedSum(convertScale(scale).value_, other.convertScale(scale).value_), scale);
}

MediaTime MediaTime::operator-(const MediaTime& other) const {
  // Taking infinity away has no answer, not even from infinity.
  if (!isValid() || !other.isValid() || other.isPositiveInfinity()) return invalid();
  if (isPositiveInfinity()) return positiveInfinity();
  const int32_t scale = commonTimescale(timescale_, other.timescale_);
  return MediaTime(saturatedDifference(convertScale(scale).value_, other.convertScale(scale).value_), scale);
}

std::strong_ordering MediaTime::operator<=>(const MediaTime& other) const {
  const auto rank = [](const MediaTime& t) { return t.isPositiveInfinity() ? 2 : t.isValid() ? 1 : 0; };
  // Two invalid times compare equal, and so do two infinite ones; only two numbers go on to the
  // fractions.
  if (rank(*this) != rank(other) || rank(*this) != 1) return rank(*this) <=> rank(other);
  // value / timescale against other.value / other.timescale, without rounding.
  const int order = av_compare_ts(value_, AVRational{1, timescale_}, other.value_, AVRational{1, other.timescale_});
  return order <=> 0;
}

}  // namespace platform::media
