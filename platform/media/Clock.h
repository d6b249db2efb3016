#pragma once

#include <functional>
#include <memory>

namespace platform::media {

// A source of time in seconds that players run against. Most clocks run by
// themselves (the process's monotonic clock, a sound device's clock); a driven
// clock moves only when something moves it, as a virtual sound device does in
// tests, and tells its move observers each time.
class Clock {
 public:
  using MoveHandler = std::function<void(double now)>;

  virtual ~Clock() = default;

  // Seconds; callable from any thread.
  virtual double currentTime() const = 0;

  // True when the clock only moves when driven. Players then never run ahead
  // of decoding: they wait for the audio and picture a moment needs.
  virtual bool isDriven() const { return false; }
  // Calls `handler` on the driving thread after every move, for as long as the
  // returned token lives; a clock that runs by itself answers null and never calls.
  [[nodiscard]] virtual std::shared_ptr<void> observeMoves(MoveHandler handler) {
    (void)handler;
    return nullptr;
  }
};

// The process's monotonic clock (seconds since an arbitrary start), shared.
std::shared_ptr<Clock> hostTimeClock();

}  // namespace platform::media
