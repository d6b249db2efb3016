#pragma once

#include <functional>
#include <memory>

namespace platform::foundation {
class Timer;
}

// A main-run-loop timer whose ticks can be paused without stopping it. The timer is
// scheduled on the main queue after `scheduledTimerWithTimeInterval` returns; one
// invalidated (or destroyed) before then never starts. The platform timer holds only
// a weak reference, so no timer keeps this object or its block alive. Used on the main thread.
class SBTimer {
 public:
  using Block = std::function<void()>;

  SBTimer();
  ~SBTimer();
  SBTimer(const SBTimer&) = delete;
  SBTimer& operator=(const SBTimer&) = delete;

  void scheduledTimerWithTimeInterval(double interval, bool repeats, Block block);
  // Calls the block when ticks are not paused.
  void onTimer();
  // Ticks are ignored until `resume`; the timer keeps running.
  void pause();
  void resume();
  // Stops the timer, also one still waiting to be scheduled, and drops the block.
  void invalidate();

  Block finishedBlock() const;
  bool notify() const;
  std::shared_ptr<platform::foundation::Timer> timer() const;

 private:
  struct State;
  static void tick(State& state);

  std::shared_ptr<State> state_;
};
