#pragma once

#include "tests/support/RunLoop.h"

#include <atomic>
#include <memory>

namespace testsupport {

// Set by a completion, waited for by a test. Copies share one state: a completion
// holding a copy that runs after a failed wait writes to that state, never to the
// stack of a test that has returned.
class CompletionFlag {
 public:
  void set(bool value = true) const { state_->store(value); }
  bool isSet() const { return state_->load(); }
  // Runs the main loop until the flag is set, for at most `timeoutSeconds`.
  bool wait(double timeoutSeconds = patientWaitSeconds) const {
    return runLoopUntil([state = state_] { return state->load(); }, timeoutSeconds);
  }

 private:
  std::shared_ptr<std::atomic<bool>> state_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace testsupport
