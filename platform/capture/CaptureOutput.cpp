/*
 * Passes samples from the session to the delegate's queue. The delegate and queue are swapped and
 * read as a pair under the lock, so a sample never goes to a new delegate on an old queue.
 */
#include "platform/capture/CaptureOutput.h"

#include "platform/foundation/DispatchQueue.h"

namespace platform::capture {

void CaptureOutput::setSampleBufferDelegate(std::weak_ptr<CaptureOutputDelegate> delegate,
                                            std::shared_ptr<foundation::DispatchQueue> queue) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
  queue_ = std::move(queue);
}

void CaptureOutput::deliver(CaptureSampleBuffer buffer) {
  if (!connection_->isEnabled()) return;
  std::weak_ptr<CaptureOutputDelegate> delegate;
  std::shared_ptr<foundation::DispatchQueue> queue;
  {
    std::lock_guard lock(mutex_);
    delegate = delegate_;
    queue = queue_;
  }
  if (!queue || delegate.expired()) return;
  // Raised before the block is queued, so the count cannot reach 0 while a delegate call is still
  // waiting.
  ++pending_;
  queue->async([self = shared_from_this(), delegate = std::move(delegate), buffer = std::move(buffer)] {
    // A connection disabled after the sample left the session stops it here too.
    if (auto receiver = delegate.lock(); receiver && self->connection_->isEnabled())
      receiver->captureOutput(*self, buffer, *self->connection_);
    --self->pending_;
  });
}

}  // namespace platform::capture
