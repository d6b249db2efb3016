#pragma once

#include "platform/foundation/Error.h"
#include "platform/reactive/Disposable.h"
#include "platform/reactive/Signal.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// Runs a signal once and calls a success or a failure block on the main thread: the
// completion-block form of the library's signal operations. A running task keeps
// itself alive until its signal ends, so callers need not hold it. Used on the main thread.
class SBTask : public std::enable_shared_from_this<SBTask> {
 public:
  using Error = platform::foundation::Error;
  // The signal's first value, or none when it completed without one.
  using Success = std::function<void(const QVariant& value)>;
  using Failure = std::function<void(const Error& error)>;
  using Completion = std::function<void(const QVariant& value, const std::optional<Error>& error)>;

  // A task that has not started.
  static std::shared_ptr<SBTask> taskFrom(platform::reactive::Signal task, Success success, Failure failure);
  static std::shared_ptr<SBTask> taskFrom(platform::reactive::Signal task, Completion completion);

  SBTask(platform::reactive::Signal task, Success success, Failure failure);

  // Subscribes once; a second call, or one after the task ended, does nothing.
  void resume();
  // Cancels the signal's work (such as its HTTP transfer); neither block runs.
  void cancel();
  // Forgets the signal, the blocks and the subscription (without cancelling it).
  void cleanup();
  bool finished() const { return false; }

  const std::optional<platform::reactive::Signal>& task() const { return task_; }
  const Success& success() const { return success_; }
  const Failure& failure() const { return failure_; }

 private:
  void succeed(const QVariant& value);
  void fail(const Error& error);

  std::optional<platform::reactive::Signal> task_;
  Success success_;
  Failure failure_;
  std::optional<platform::reactive::Disposable> taskSubscription_;
  bool subscribing_ = false;
};
