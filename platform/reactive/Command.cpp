/*
 * Runs an action while keeping track of how many runs are in progress and whether another may
 * start. `execute` claims a run with `begin`, `run` subscribes to the action's signal and relays
 * its events, and `end` gives the claim back on error or completion. State changes go through
 * `change`, which publishes the executing and enabled flags under one lock.
 */
#include "platform/reactive/Command.h"

#include "platform/reactive/ObservableProperty.h"
#include "platform/reactive/ReactiveError.h"
#include "platform/reactive/ReplaySubject.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/reactive/Subject.h"

#include <mutex>

namespace platform::reactive {

class Command::Core : public std::enable_shared_from_this<Command::Core> {
 public:
  explicit Core(Execution execution) : execution_(std::move(execution)) {}

  void followEnabled(const Signal& enabled) {
    // Held weakly, so a long-lived gate signal does not keep the command's state alive.
    enabledSubscription_ = enabled.subscribeNext([weak = weak_from_this()](const QVariant& value) {
      if (auto core = weak.lock()) core->change([&] { core->gateOpen_ = value.toBool(); });
    });
  }

  // Claims a run, or answers false when the command is not enabled.
  bool begin() {
    bool allowed = false;
    // Testing and counting happen under one lock, so two threads cannot both claim the only run.
    change([&] {
      allowed = canStart();
      if (allowed) ++running_;
    });
    return allowed;
  }
  void end() {
    change([&] { --running_; });
  }

  Signal run(const QVariant& input) {
    ReplaySubject events;
    const Signal replayed = events.signal();
    // Announced before the action is subscribed, so a listener can follow the run from its first
    // event.
    executionSignals.sendNext(QVariant::fromValue(replayed.catchTo(Signal::empty())));
    // A signal that never ends keeps its claim, which blocks further runs unless concurrent ones
    // are allowed.
    execution_(input).subscribe({[events](const QVariant& value) { events.sendNext(value); },
                                 [self = shared_from_this(), events](const foundation::Error& error) {
                                   // The claim is returned before the final event goes out, so a
                                   // subscriber may execute the command again from its handler.
                                   // `errors` is told earlier, while the run still counts.
                                   self->errors.sendNext(QVariant::fromValue(error));
                                   self->end();
                                   events.sendError(error);
                                 },
                                 [self = shared_from_this(), events] {
                                   self->end();
                                   events.sendCompleted();
                                 }});
    return replayed;
  }

  void setAllowsConcurrent(bool allows) {
    change([&] { allowsConcurrent_ = allows; });
  }
  bool allowsConcurrent() {
    std::lock_guard lock(mutex_);
    return allowsConcurrent_;
  }

  ObservableProperty executing{false};
  ObservableProperty enabled{true};
  Subject executionSignals;
  Subject errors;

 private:
  // A closed gate refuses new runs but leaves those in progress alone.
  bool canStart() const { return gateOpen_ && (allowsConcurrent_ || running_ == 0); }

  // Applies `update` to the state and publishes the two flags where they changed.
  // The lock covers the publishing too, so two threads cannot publish out of order;
  // it is recursive because an observer of the flags may execute the command.
  template <typename Update>
  void change(const Update& update) {
    std::lock_guard lock(mutex_);
    update();
    const bool isExecuting = running_ > 0;
    const bool isEnabled = canStart();
    // The property notifies even for equal values, hence the comparison. With concurrent runs
    // allowed, going from one run to two publishes nothing; otherwise the first run sends
    // executing true, then enabled false.
    if (executing.value().toBool() != isExecuting) executing.setValue(isExecuting);
    if (enabled.value().toBool() != isEnabled) enabled.setValue(isEnabled);
  }

  Execution execution_;
  std::recursive_mutex mutex_;
  int running_ = 0;
  bool gateOpen_ = true;
  bool allowsConcurrent_ = false;
  ScopedDisposable enabledSubscription_;
};

Command::Command(Execution execution, const Signal& enabled) : core_(std::make_shared<Core>(std::move(execution))) {
  // Done after construction, because `weak_from_this` is empty until a shared pointer owns the
  // core.
  core_->followEnabled(enabled);
}

Signal Command::execute(const QVariant& input) const {
  if (!core_->begin()) {
    return Signal::error(reactiveError(ReactiveErrorCode::CommandNotEnabled,
                                       QStringLiteral("The command is not enabled or is already running")));
  }
  return core_->run(input);
}

Signal Command::executionSignals() const { return core_->executionSignals.signal(); }

Signal Command::executing() const { return core_->executing.signal().distinctUntilChanged(); }

Signal Command::enabled() const { return core_->enabled.signal().distinctUntilChanged(); }

Signal Command::errors() const { return core_->errors.signal(); }

bool Command::isExecuting() const { return core_->executing.value().toBool(); }

bool Command::isEnabled() const { return core_->enabled.value().toBool(); }

bool Command::allowsConcurrentExecution() const { return core_->allowsConcurrent(); }

void Command::setAllowsConcurrentExecution(bool allows) const { core_->setAllowsConcurrent(allows); }

}  // namespace platform::reactive
