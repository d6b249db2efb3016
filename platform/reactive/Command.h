#pragma once

#include "platform/reactive/Signal.h"

#include <QVariant>

#include <functional>
#include <memory>

namespace platform::reactive {

// An action a screen can run, such as a button's: each `execute` builds a new
// signal from the input and starts it at once. While one execution runs, another
// is refused unless concurrent executions are allowed, and the command reads as
// not enabled. Copies share one command; it may be executed from any thread, and
// its signals send on the thread where the change happens (deliver them on the
// main scheduler before touching screens).
class Command {
 public:
  using Execution = std::function<Signal(const QVariant& input)>;

  // `enabled` gates execution with its latest boolean value; until its first value
  // the command is enabled.
  explicit Command(Execution execution, const Signal& enabled = Signal::value(true));

  // Starts an execution and answers its events, replayed to every subscriber. A
  // refused execution answers a signal that fails with `CommandNotEnabled`.
  Signal execute(const QVariant& input = {}) const;

  // The signal of each execution as a value (a Signal, its failure turned into
  // completion), sent as the execution starts.
  Signal executionSignals() const;
  // Booleans: the current state at subscription, then each change.
  Signal executing() const;
  Signal enabled() const;
  // The failure of each execution, as an error record value.
  Signal errors() const;

  bool isExecuting() const;
  bool isEnabled() const;
  bool allowsConcurrentExecution() const;
  void setAllowsConcurrentExecution(bool allows) const;

 private:
  class Core;
  std::shared_ptr<Core> core_;
};

}  // namespace platform::reactive
