#include "studio/common/SBAppTimer.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"

#include <cstdint>
#include <mutex>

// Shared with the pending creation and the timer's action, so neither touches the
// object after it is gone. `generation` tells a pending creation whether the
// scheduling that asked for it is still the current one.
struct SBAppTimer::State {
  std::mutex mutex;
  Block finishedBlock;
  std::shared_ptr<platform::foundation::Timer> timer;
  std::uint64_t generation = 0;

  // Ends the current timer and any creation still pending; runs on any thread, so
  // the timer itself is invalidated on the main queue.
  void cancel() {
    std::shared_ptr<platform::foundation::Timer> old;
    {
      std::lock_guard lock(mutex);
      ++generation;
      old = std::move(timer);
      finishedBlock = nullptr;
    }
    if (!old) return;
    if (platform::foundation::DispatchQueue::main().isCurrent()) {
      old->invalidate();
    } else {
      platform::foundation::DispatchQueue::main().async([old] { old->invalidate(); });
    }
  }

  void fire() {
    Block block;
    {
      std::lock_guard lock(mutex);
      block = finishedBlock;
    }
    if (block) block();
  }
};

SBAppTimer::SBAppTimer() : state_(std::make_shared<State>()) {}

SBAppTimer::~SBAppTimer() { state_->cancel(); }

void SBAppTimer::scheduledTimerWithTimeInterval(double interval, bool repeats, Block block) {
  schedule(interval, 0, repeats, std::move(block));
}

void SBAppTimer::scheduledTimerWithTimeInterval(double interval, double tolerance, bool repeats, Block block) {
  schedule(interval, tolerance, repeats, std::move(block));
}

void SBAppTimer::schedule(double interval, double tolerance, bool repeats, Block block) {
  // Scheduling again replaces the earlier timer instead of leaving it running unreachable.
  state_->cancel();
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(state_->mutex);
    state_->finishedBlock = std::move(block);
    generation = state_->generation;
  }
  platform::foundation::DispatchQueue::main().async(
      [weakState = std::weak_ptr<State>(state_), interval, tolerance, repeats, generation] {
        auto state = weakState.lock();
        if (!state) return;
        std::lock_guard lock(state->mutex);
        if (state->generation != generation) return;
        state->timer = platform::foundation::Timer::scheduled(
            interval, repeats,
            [weakState] {
              if (auto alive = weakState.lock()) alive->fire();
            },
            tolerance);
      });
}

void SBAppTimer::onTimer() { state_->fire(); }

void SBAppTimer::invalidate() { state_->cancel(); }

SBAppTimer::Block SBAppTimer::finishedBlock() const {
  std::lock_guard lock(state_->mutex);
  return state_->finishedBlock;
}

void SBAppTimer::setFinishedBlock(Block block) {
  std::lock_guard lock(state_->mutex);
  state_->finishedBlock = std::move(block);
}

std::shared_ptr<platform::foundation::Timer> SBAppTimer::timer() const {
  std::lock_guard lock(state_->mutex);
  return state_->timer;
}
