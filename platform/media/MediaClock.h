#pragma once

#include "platform/media/Clock.h"
#include "platform/media/MediaTime.h"

#include <memory>

namespace platform::media {

// A clock that stamps media: a host clock (the sound hardware's clock, in
// seconds) moved by a fixed offset. Every media clock of the process stands on
// the same host clock, so a time of one converts exactly into a time of another.
// Being a Clock, it can be a player's master clock: the player then runs on this
// clock's times, and is driven whenever the host clock is. Times carry the
// timescale 1,000,000,000. Thread-safe: it holds no mutable state.
class MediaClock final : public Clock {
 public:
  static constexpr int32_t timescale = 1000000000;

  // `hostClock` must not be null.
  explicit MediaClock(std::shared_ptr<Clock> hostClock, double offsetSeconds = 0);

  // Clock: the host clock's seconds plus the offset.
  double currentTime() const override;
  bool isDriven() const override;
  [[nodiscard]] std::shared_ptr<void> observeMoves(MoveHandler handler) override;

  MediaTime time() const;
  // Where this clock stands at host time `hostSeconds`, and the other way round.
  MediaTime timeAtHostSeconds(double hostSeconds) const;
  double hostSecondsAtTime(const MediaTime& time) const;
  double offsetSeconds() const { return offset_; }

  // `time` of clock `from` as the same instant on clock `to`; invalid stays invalid.
  static MediaTime convertTime(const MediaTime& time, const MediaClock& from, const MediaClock& to);

 private:
  const std::shared_ptr<Clock> hostClock_;
  const double offset_;
};

}  // namespace platform::media
