/*
 * Runs main-loop timers on a QTimer or, while a virtual clock is installed, on that clock's list.
 * Timer::scheduled picks the route once, at creation, and both routes end in fire. A scheduled
 * timer holds a shared pointer to itself, which keeps it alive and is what isValid tests;
 * invalidate drops it. The clock holds weak pointers, so advanceBy discards ended timers as it
 * goes.
 */
#include "platform/foundation/Timer.h"

#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <utility>

namespace platform::foundation {

namespace {
std::atomic<VirtualTimerClock*> installedClock = nullptr;
const QString backgroundPollName = QStringLiteral("background poll");
}  // namespace

Timer::Timer(double interval, bool repeats, Action action, double tolerance)
    : interval_(interval), repeats_(repeats), tolerance_(tolerance), action_(std::move(action)) {}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Action action, double tolerance) {
  auto timer = std::shared_ptr<Timer>(new Timer(interval, repeats, std::move(action), tolerance));
  if (VirtualTimerClock* clock = VirtualTimerClock::installed()) {
    clock->add(timer);
    timer->selfWhileScheduled_ = timer;
    return timer;
  }
  timer->timer_ = std::make_unique<QTimer>();
  // Sub-millisecond precision matters for the short intervals the studio uses; a
  // tolerance lets the loop coalesce wake-ups.
  timer->timer_->setTimerType(tolerance > 0 ? Qt::CoarseTimer : Qt::PreciseTimer);
  timer->timer_->setSingleShot(!repeats);
  // Rounded to whole milliseconds, so 0.0166 becomes 17; a negative interval counts as 0.
  timer->timer_->setInterval(static_cast<int>(std::lround(std::max(0.0, interval) * 1000.0)));
  // The raw pointer is enough, as the QTimer belongs to the timer and ends with it. A shared one
  // would form a cycle that invalidate does not break.
  QObject::connect(timer->timer_.get(), &QTimer::timeout, [raw = timer.get()] { raw->fire(); });
  timer->timer_->start();
  // Like the platform's run loop, a scheduled timer keeps itself alive until invalidated.
  timer->selfWhileScheduled_ = timer;
  return timer;
}

void Timer::fire() {
  // invalidate, called below or by the action itself, may drop the last other reference; this copy
  // holds the object until fire returns.
  auto keepAlive = selfWhileScheduled_;
  // Copied because invalidate clears action_, which would otherwise destroy the function while it
  // runs.
  Action action = action_;
  // Done before the action, which therefore already sees a one-shot timer as invalid.
  if (!repeats_) invalidate();
  if (action) action();
}

void Timer::invalidate() {
  if (timer_) timer_->stop();
  action_ = nullptr;
  // Must stay last: it may destroy this object.
  selfWhileScheduled_.reset();
}

bool Timer::isValid() const { return selfWhileScheduled_ != nullptr; }

void Timer::markAsBackgroundPoll() {
  // A timer on the virtual clock has no QTimer to mark.
  if (timer_) timer_->setObjectName(backgroundPollName);
}

bool Timer::isBackgroundPoll(const QObject& object) { return object.objectName() == backgroundPollName; }

double mainLoopTime() {
  if (const VirtualTimerClock* clock = VirtualTimerClock::installed()) return clock->now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QDateTime mainLoopDateTime() {
  if (const VirtualTimerClock* clock = VirtualTimerClock::installed()) {
    return clock->made_.addMSecs(std::llround(clock->now() * 1000));
  }
  return QDateTime::currentDateTime();
}

VirtualTimerClock::VirtualTimerClock() {
  VirtualTimerClock* none = nullptr;
  // Takes the place only when it is free; a second clock made meanwhile stays uninstalled and
  // receives no timers.
  installedClock.compare_exchange_strong(none, this);
}

VirtualTimerClock::~VirtualTimerClock() {
  VirtualTimerClock* self = this;
  // Clears the place only if this clock holds it.
  installedClock.compare_exchange_strong(self, nullptr);
  for (const Entry& entry : std::exchange(entries_, {})) {
    if (const auto timer = entry.timer.lock()) timer->invalidate();
  }
}

VirtualTimerClock* VirtualTimerClock::installed() { return installedClock.load(); }

void VirtualTimerClock::add(const std::shared_ptr<Timer>& timer) {
  entries_.push_back({timer, now_, 0, scheduledCount_++});
}

double VirtualTimerClock::dueAt(const Entry& entry) {
  const auto timer = entry.timer.lock();
  // A repeating timer of no interval still lets time move on.
  const double interval = timer ? std::max(timer->interval_, timer->repeats_ ? 1e-3 : 0.0) : 0;
  // Counted from the start rather than added up, so rounding errors do not pile up: an interval of
  // 0.1 scheduled at 2 falls due at 2.1, 2.2 and 2.3.
  return entry.start + double(entry.fires + 1) * interval;
}

void VirtualTimerClock::advanceBy(double seconds) {
  const double target = now_ + std::max(0.0, seconds);
  // A little slack so that steps adding up to a timer's time reach it.
  constexpr double slack = 1e-9;
  for (;;) {
    // Repeated on every turn, since the action just run may have ended other timers.
    std::erase_if(entries_, [](const Entry& entry) {
      const auto timer = entry.timer.lock();
      return !timer || !timer->isValid();
    });
    const auto next = std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
      return std::pair(dueAt(a), a.order) < std::pair(dueAt(b), b.order);
    });
    if (next == entries_.end() || dueAt(*next) > target + slack) break;
    now_ = std::max(now_, dueAt(*next));
    // Counted before firing, so the entry already shows its next due time if the action advances
    // the clock itself.
    ++next->fires;
    // Firing may schedule or invalidate timers, so the entry is not touched afterwards.
    if (const auto timer = next->timer.lock()) timer->fire();
  }
  now_ = target;
}

}  // namespace platform::foundation
