#pragma once

#include "platform/media/MediaTime.h"

#include <functional>
#include <memory>

namespace platform::media {

// A clock that stamps media: the host clock (the sound hardware's clock, in
// seconds) moved by a fixed offset. Every clock of the process reads the same host
// clock, so a time of one clock converts exactly into a time of another. Times
// carry the timescale 1,000,000,000. Thread-safe: it holds no mutable state.
class MediaClock {
 public:
  // Reads the host clock, in seconds; must be safe to call from any thread.
  using HostSeconds = std::function<double()>;

  static constexpr int32_t timescale = 1000000000;

  MediaClock(HostSeconds hostSeconds, double offsetSeconds = 0);

  MediaTime time() const;
  // Where this clock stands at host time `hostSeconds`, and the other way round.
  MediaTime timeAtHostSeconds(double hostSeconds) const;
  double hostSecondsAtTime(const MediaTime& time) const;
  double offsetSeconds() const { return offset_; }

  // `time` of clock `from` as the same instant on clock `to`; invalid stays invalid.
  static MediaTime convertTime(const MediaTime& time, const MediaClock& from, const MediaClock& to);

 private:
  HostSeconds hostSeconds_;
  double offset_;
};

}  // namespace platform::media
