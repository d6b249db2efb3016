#include "platform/media/MediaClock.h"

#include <cmath>

namespace platform::media {

MediaClock::MediaClock(HostSeconds hostSeconds, double offsetSeconds)
    : hostSeconds_(std::move(hostSeconds)), offset_(offsetSeconds) {}

MediaTime MediaClock::time() const { return timeAtHostSeconds(hostSeconds_()); }

MediaTime MediaClock::timeAtHostSeconds(double hostSeconds) const {
  return MediaTime::withSeconds(hostSeconds + offset_, timescale);
}

double MediaClock::hostSecondsAtTime(const MediaTime& time) const { return time.seconds() - offset_; }

MediaTime MediaClock::convertTime(const MediaTime& time, const MediaClock& from, const MediaClock& to) {
  if (!time.isNumeric()) return time;
  // Only the offsets differ: convert exactly in nanoseconds rather than through doubles.
  const MediaTime nanoseconds = time.convertScale(timescale);
  const auto shift = std::llround((to.offset_ - from.offset_) * timescale);
  return MediaTime(nanoseconds.value() + shift, timescale);
}

}  // namespace platform::media
