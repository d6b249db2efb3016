/*
 * Runs a signal and reports its outcome through at most one block call. resume() subscribes with
 * delivery on the main scheduler; the first value, completion or failure goes to succeed() or
 * fail(), which clear the task before calling the block. An empty task_ marks a finished task, so
 * the completion that follows a value is ignored.
 */
#include "SonbrixKit/core/foundation/SBTask.h"

#include "platform/reactive/Scheduler.h"

using platform::reactive::Signal;

std::shared_ptr<SBTask> SBTask::taskFrom(Signal task, Success success, Failure failure) {
  return std::make_shared<SBTask>(std::move(task), std::move(success), std::move(failure));
}

std::shared_ptr<SBTask> SBTask::taskFrom(Signal task, Completion completion) {
  return taskFrom(
      std::move(task), [completion](const QVariant& value) { completion(value, std::nullopt); },
      [completion](const Error& error) { completion(QVariant(), error); });
}

SBTask::SBTask(Signal task, Success success, Failure failure)
    : task_(std::move(task)), success_(std::move(success)), failure_(std::move(failure)) {}

void SBTask::resume() {
  if (taskSubscription_ || subscribing_ || !task_) return;
  subscribing_ = true;
  // The handlers hold the task until the signal ends.
  auto self = shared_from_this();
  auto subscription = task_->deliverOn(platform::reactive::Scheduler::main())
                          .subscribe({.next = [self](const QVariant& value) { self->succeed(value); },
                                      .error = [self](const Error& error) { self->fail(error); },
                                      .completed = [self] { self->succeed(QVariant()); }});
  subscribing_ = false;
  // If the signal ended inside subscribe(), cleanup() has already emptied task_, and storing the
  // subscription would leave a finished task holding it.
  if (task_) taskSubscription_ = subscription;
}

void SBTask::succeed(const QVariant& value) {
  if (!task_) return;
  // Copied because cleanup() drops the member; a block that calls resume() or cancel() then finds
  // a finished task.
  const Success success = success_;
  cleanup();
  if (success) success(value);
}

void SBTask::fail(const Error& error) {
  if (!task_) return;
  const Failure failure = failure_;
  cleanup();
  if (failure) failure(error);
}

void SBTask::cancel() {
  if (taskSubscription_) taskSubscription_->dispose();
  cleanup();
}

void SBTask::cleanup() {
  taskSubscription_.reset();
  success_ = nullptr;
  failure_ = nullptr;
  task_.reset();
}
