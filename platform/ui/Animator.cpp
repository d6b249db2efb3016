/*
 * Applies changes at once and delays only the completion, with one timer per animation kept in
 * running_. The timer and finishAll both end an animation through finish, which finds it by id.
 * Durations of zero or less never enter running_, so finishAll does not reach them.
 */
#include "platform/ui/Animator.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"

#include <algorithm>

namespace platform::ui {

Animator& Animator::shared() {
  static Animator animator;
  return animator;
}

void Animator::animate(double duration, const std::function<void()>& changes, Completion completion) {
  if (changes) changes();
  const int id = ++nextId_;
  if (duration <= 0) {
    // Even an instant animation completes after the caller has returned, as a running one would.
    DispatchQueue::main().async([completion = std::move(completion)] {
      if (completion) completion(true);
    });
    return;
  }
  running_.push_back({id, std::move(completion), Timer::scheduled(duration, false, [this, id] { finish(id); })});
}

void Animator::finish(int id) {
  const auto it = std::find_if(running_.begin(), running_.end(), [id](const Running& r) { return r.id == id; });
  if (it == running_.end()) return;
  // Moved out and erased before the completion runs, because a completion may call animate and
  // change running_, which would invalidate the iterator.
  Running ended = std::move(*it);
  running_.erase(it);
  if (ended.timer) ended.timer->invalidate();
  if (ended.completion) ended.completion(true);
}

// Looks at the front afresh each time, so animations started by a completion are ended too.
void Animator::finishAll() {
  while (!running_.empty()) finish(running_.front().id);
}

}  // namespace platform::ui
