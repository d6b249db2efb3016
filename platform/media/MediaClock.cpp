/*
 * Presents a host clock shifted by a fixed offset: media time is host time plus the offset, and
 * host time is media time minus it. The clock keeps no running time of its own.
 */
#include "platform/media/MediaClock.h"

#include <cmath>

namespace platform::media {

MediaClock::MediaClock(std::shared_ptr<Clock> hostClock, double offsetSeconds)
    : hostClock_(std::move(hostClock)), offset_(offsetSeconds) {}

double MediaClock::currentTime() const { return hostClock_->currentTime() + offset_; }

bool MediaClock::isDriven() const { return hostClock_->isDriven(); }

std::shared_ptr<void> MediaClock::observeMoves(MoveHandler handler) {
  // The offset is captured by value, so the handler does not depend on this object staying alive.
  return hostClock_->observeMoves(
      [handler = std::move(handler), offset = offset_](double hostNow) { handler(hostNow + offset); });
}

MediaTime MediaClock::time() const { return timeAtHostSeconds(hostClock_->currentTime()); }

MediaTime MediaClock::timeAtHostSeconds(double hostSeconds) const {
  return MediaTime::withSeconds(hostSeconds + offset_, timescale);
}

double MediaClock::hostSecondsAtTime(const MediaTime& time) const { return time.seconds() - offset_; }

MediaTime MediaClock::convertTime(const MediaTime& time, const MediaClock& from, const MediaClock& to) {
  if (!time.isNumeric()) return time;
  // Only the offsets differ: convert exactly in nanoseconds rather than through doubles.
  const MediaTime nanoseconds = time.convertScale(timescale);
  // With offsets of 2 s in `from` and 5 s in `to`, the shift is 3 s: 10 s becomes 13 s. This holds
  // only when both share a host clock.
  const auto shift = std::llround((to.offset_ - from.offset_) * timescale);
  return MediaTime(nanoseconds.value() + shift, timescale);
}

}  // namespace platform::media
