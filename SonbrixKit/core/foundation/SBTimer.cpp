/*
 * Runs a block from a timer that can be scheduled, paused and invalidated. Scheduling stores the
 * block at once but creates the platform timer later, on the main queue, and each firing goes
 * through tick(), which looks up the block anew. The closures hold State weakly, so a pending
 * scheduling does nothing once the SBTimer is gone.
 */
#include "SonbrixKit/core/foundation/SBTimer.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"

#include <mutex>

struct SBTimer::State {
  mutable std::mutex mutex;
  Block block;
  bool notify = true;
  // Each scheduling and each invalidation starts a new generation; a deferred
  // scheduling of an older generation does nothing.
  quint64 generation = 0;
  std::shared_ptr<platform::foundation::Timer> timer;
};

SBTimer::SBTimer() : state_(std::make_shared<State>()) {}

SBTimer::~SBTimer() { invalidate(); }

void SBTimer::scheduledTimerWithTimeInterval(double interval, bool repeats, Block block) {
  quint64 generation = 0;
  {
    std::lock_guard lock(state_->mutex);
    state_->block = std::move(block);
    generation = ++state_->generation;
  }
  std::weak_ptr<State> weakState = state_;
  platform::foundation::DispatchQueue::main().async([weakState, generation, interval, repeats] {
    const auto state = weakState.lock();
    if (!state) return;
    std::lock_guard lock(state->mutex);
    // Scheduling twice before the main queue runs gives generations 1 and 2; the first closure
    // finds 2, not 1, and returns, so only one timer is created.
    if (state->generation != generation) return;
    if (state->timer) state->timer->invalidate();
    state->timer = platform::foundation::Timer::scheduled(interval, repeats, [weakState] {
      if (const auto owner = weakState.lock()) tick(*owner);
    });
  });
}

void SBTimer::onTimer() { tick(*state_); }

void SBTimer::tick(State& state) {
  Block block;
  {
    std::lock_guard lock(state.mutex);
    if (state.notify) block = state.block;
  }
  // Called without the lock, which is not recursive, so the block may pause, invalidate or
  // reschedule this timer.
  if (block) block();
}

void SBTimer::pause() {
  std::lock_guard lock(state_->mutex);
  // The platform timer keeps running, so a one-shot tick that comes while paused is lost, and the
  // pause outlasts a new scheduling.
  state_->notify = false;
}

void SBTimer::resume() {
  std::lock_guard lock(state_->mutex);
  state_->notify = true;
}

void SBTimer::invalidate() {
  std::shared_ptr<platform::foundation::Timer> timer;
  Block block;
  {
    std::lock_guard lock(state_->mutex);
    ++state_->generation;
    timer = std::move(state_->timer);
    // Moved to a local so that the block's captures are destroyed after the lock is released.
    block = std::move(state_->block);
  }
  if (timer) timer->invalidate();
}

SBTimer::Block SBTimer::finishedBlock() const {
  std::lock_guard lock(state_->mutex);
  return state_->block;
}

bool SBTimer::notify() const {
  std::lock_guard lock(state_->mutex);
  return state_->notify;
}

std::shared_ptr<platform::foundation::Timer> SBTimer::timer() const {
  std::lock_guard lock(state_->mutex);
  return state_->timer;
}
