#include "platform/foundation/Timer.h"

#include <QTimer>

#include <cmath>

namespace platform::foundation {

Timer::Timer(double interval, bool repeats, Action action, double tolerance)
    : interval_(interval), repeats_(repeats), tolerance_(tolerance), action_(std::move(action)) {}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Action action, double tolerance) {
  auto timer = std::shared_ptr<Timer>(new Timer(interval, repeats, std::move(action), tolerance));
  timer->timer_ = std::make_unique<QTimer>();
  // Sub-millisecond precision matters for the short intervals the studio uses; a
  // tolerance lets the loop coalesce wake-ups.
  timer->timer_->setTimerType(tolerance > 0 ? Qt::CoarseTimer : Qt::PreciseTimer);
  timer->timer_->setSingleShot(!repeats);
  timer->timer_->setInterval(static_cast<int>(std::lround(std::max(0.0, interval) * 1000.0)));
  QObject::connect(timer->timer_.get(), &QTimer::timeout, [raw = timer.get()] { raw->fire(); });
  timer->timer_->start();
  // Like the platform's run loop, a scheduled timer keeps itself alive until invalidated.
  timer->selfWhileScheduled_ = timer;
  return timer;
}

void Timer::fire() {
  auto keepAlive = selfWhileScheduled_;
  Action action = action_;
  if (!repeats_) invalidate();
  if (action) action();
}

void Timer::invalidate() {
  if (timer_) timer_->stop();
  action_ = nullptr;
  selfWhileScheduled_.reset();
}

bool Timer::isValid() const { return selfWhileScheduled_ != nullptr; }

}  // namespace platform::foundation