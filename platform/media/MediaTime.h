#pragma once

#include <compare>
#include <cstdint>

namespace platform::media {

// A point on a media timeline as a rational number, value / timescale seconds,
// so that frame and sample positions stay exact. An invalid time stands for
// "unknown"; positive infinity for "to the end". A value that would pass the
// range of 64 bits stops at its end rather than wrapping round to the other sign.
class MediaTime {
 public:
  // The timescale that holds a time in seconds to the nanosecond.
  static constexpr int32_t nanosecondScale = 1000000000;

  constexpr MediaTime() = default;
  constexpr MediaTime(int64_t value, int32_t timescale) : value_(value), timescale_(timescale), kind_(Kind::Numeric) {}

  static constexpr MediaTime zero() { return MediaTime(0, 1); }
  static constexpr MediaTime invalid() { return MediaTime(); }
  static constexpr MediaTime positiveInfinity() {
    MediaTime time;
    time.kind_ = Kind::PositiveInfinity;
    return time;
  }
  // The nearest time to `seconds` in the given timescale; invalid for NaN,
  // positive infinity for +∞.
  static MediaTime withSeconds(double seconds, int32_t timescale);

  int64_t value() const { return value_; }
  int32_t timescale() const { return timescale_; }
  bool isValid() const { return kind_ != Kind::Invalid && (kind_ != Kind::Numeric || timescale_ > 0); }
  bool isNumeric() const { return kind_ == Kind::Numeric && timescale_ > 0; }
  bool isPositiveInfinity() const { return kind_ == Kind::PositiveInfinity; }

  double seconds() const;
  // The same time in another timescale, rounded to the nearest value.
  MediaTime convertScale(int32_t timescale) const;

  MediaTime operator+(const MediaTime& other) const;
  MediaTime operator-(const MediaTime& other) const;
  // Invalid times order before every valid one and infinity after every number.
  std::strong_ordering operator<=>(const MediaTime& other) const;
  bool operator==(const MediaTime& other) const { return (*this <=> other) == 0; }

 private:
  enum class Kind { Invalid, Numeric, PositiveInfinity };

  int64_t value_ = 0;
  int32_t timescale_ = 0;
  Kind kind_ = Kind::Invalid;
};

// A span of a timeline: a start and a duration (positive infinity: to the end).
struct MediaTimeRange {
  MediaTime start = MediaTime::zero();
  MediaTime duration = MediaTime::positiveInfinity();

  MediaTime end() const { return duration.isPositiveInfinity() ? duration : start + duration; }
  bool containsTime(const MediaTime& time) const { return time >= start && time < end(); }
};

}  // namespace platform::media