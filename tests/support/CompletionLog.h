#pragma once

#include "tests/support/RunLoop.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace testsupport {

// What a completion hands back, call by call, for a test to wait on and read. Copies
// share one log, as the copies of a CompletionFlag share one state: a completion holding
// a copy that runs after a failed wait writes to that log, never to the stack of a test
// that has returned. A completion that hands back nothing logs `true`.
template <typename Value>
class CompletionLog {
 public:
  void add(Value value) const {
    std::lock_guard lock(state_->mutex);
    state_->values.push_back(std::move(value));
  }
  std::vector<Value> values() const {
    std::lock_guard lock(state_->mutex);
    return state_->values;
  }
  std::size_t size() const {
    std::lock_guard lock(state_->mutex);
    return state_->values.size();
  }
  // The last value handed back; the log must not be empty.
  Value last() const {
    std::lock_guard lock(state_->mutex);
    return state_->values.back();
  }
  // Runs the main loop until `count` calls came, for at most `timeoutSeconds`.
  bool waitForSize(std::size_t count, double timeoutSeconds = patientWaitSeconds) const {
    return runLoopUntil(
        [state = state_, count] {
          std::lock_guard lock(state->mutex);
          return state->values.size() >= count;
        },
        timeoutSeconds);
  }

 private:
  struct State {
    std::mutex mutex;
    std::vector<Value> values;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace testsupport
