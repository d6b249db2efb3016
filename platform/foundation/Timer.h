#pragma once

#include <QDateTime>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QTimer;

namespace platform::foundation {

// A timer of the main run loop. It must be created and invalidated on the main
// thread; its action runs there. A one-shot timer invalidates itself after firing.
class VirtualTimerClock;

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
  // A poll whose ticks change nothing shown by themselves (what it finds, it reports
  // through notifications): a window need not be drawn again for them.
  void markAsBackgroundPoll();
  // Whether `object` is the run-loop timer of such a poll.
  static bool isBackgroundPoll(const QObject& object);

 private:
  friend class VirtualTimerClock;
  Timer(double interval, bool repeats, Action action, double tolerance);
  void fire();

  double interval_;
  bool repeats_;
  double tolerance_;
  Action action_;
  std::unique_ptr<QTimer> timer_;
  std::shared_ptr<Timer> selfWhileScheduled_;
};

// Seconds on the clock main-thread timers follow: the installed virtual clock's time
// while one lives, else the machine's steady clock. Only differences mean anything.
double mainLoopTime();

// The date and time on that clock: the machine's, or while a virtual clock lives, the
// moment it was made moved on by its time, so that what shows an age ages with it.
QDateTime mainLoopDateTime();

// While one lives, every timer scheduled on the main thread waits on this clock in
// place of the run loop, and fires only when advanceBy passes its time, so that a test
// steps time exactly whatever the machine's load. Main thread only, one at a time;
// timers still scheduled when it goes are invalidated with it.
class VirtualTimerClock {
 public:
  VirtualTimerClock();
  ~VirtualTimerClock();
  VirtualTimerClock(const VirtualTimerClock&) = delete;
  VirtualTimerClock& operator=(const VirtualTimerClock&) = delete;

  static bool isInstalled() { return installed() != nullptr; }
  // Seconds since the clock was made.
  double now() const { return now_; }
  // Moves the clock on by `seconds`, firing the timers that fall due on the way in
  // time order, each with now() at its own time.
  void advanceBy(double seconds);

 private:
  friend class Timer;
  friend double mainLoopTime();
  friend QDateTime mainLoopDateTime();
  static VirtualTimerClock* installed();
  void add(const std::shared_ptr<Timer>& timer);

  struct Entry {
    std::weak_ptr<Timer> timer;
    double start;     // when it was scheduled
    long long fires;  // how often it fired
    long long order;  // ties go to the timer scheduled first
  };
  static double dueAt(const Entry& entry);
  std::vector<Entry> entries_;
  double now_ = 0;
  QDateTime made_ = QDateTime::currentDateTime();
  long long scheduledCount_ = 0;
};

}  // namespace platform::foundation