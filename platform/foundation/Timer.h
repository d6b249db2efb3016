#pragma once

#include <functional>
#include <memory>

class QTimer;

namespace platform::foundation {

// A timer of the main run loop. It must be created and invalidated on the main
// thread; its action runs there. A one-shot timer invalidates itself after firing.
class Timer {
 public:
  using Action = std::function<void()>;

  static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Action action, double tolerance = 0);

  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void invalidate();
  bool isValid() const;
  double interval() const { return interval_; }
  double tolerance() const { return tolerance_; }

 private:
  Timer(double interval, bool repeats, Action action, double tolerance);
  void fire();

  double interval_;
  bool repeats_;
  double tolerance_;
  Action action_;
  std::unique_ptr<QTimer> timer_;
  std::shared_ptr<Timer> selfWhileScheduled_;
};

}  // namespace platform::foundation