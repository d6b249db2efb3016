#pragma once

#include <functional>
#include <memory>

namespace platform::foundation {
class Timer;
}

// A one-shot or repeating timer of the main run loop whose handler runs on the main
// thread. Scheduling may be asked from any thread; the timer itself is created on
// the main queue. Destroying the object cancels it like `invalidate`.
class SBAppTimer {
 public:
  using Block = std::function<void()>;

  SBAppTimer();
  ~SBAppTimer();
  SBAppTimer(const SBAppTimer&) = delete;
  SBAppTimer& operator=(const SBAppTimer&) = delete;

  void scheduledTimerWithTimeInterval(double interval, bool repeats, Block block);
  void scheduledTimerWithTimeInterval(double interval, double tolerance, bool repeats, Block block);

  // The timer's action: runs the handler when one is set.
  void onTimer();
  // Cancels the timer, including one whose creation is still pending on the main queue.
  void invalidate();

  Block finishedBlock() const;
  void setFinishedBlock(Block block);
  std::shared_ptr<platform::foundation::Timer> timer() const;

 private:
  struct State;
  void schedule(double interval, double tolerance, bool repeats, Block block);

  std::shared_ptr<State> state_;
};
