#pragma once

#include "platform/capture/CaptureConnection.h"
#include "platform/media/MediaTime.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace platform::foundation {
class DispatchQueue;
}
namespace platform::media {
class AudioSampleBuffer;
class PixelBuffer;
}  // namespace platform::media

namespace platform::capture {

class CaptureOutput;

// One camera frame (`pixelBuffer`) or one microphone buffer (`audioBuffer`, 16-bit
// interleaved), stamped on the session's master clock. The buffers are shared:
// whoever keeps one keeps it alive.
struct CaptureSampleBuffer {
  std::shared_ptr<media::PixelBuffer> pixelBuffer;
  std::shared_ptr<const media::AudioSampleBuffer> audioBuffer;
  media::MediaTime presentationTime = media::MediaTime::invalid();
};

// Receives what a data output delivers, on the queue given with the delegate.
class CaptureOutputDelegate {
 public:
  virtual ~CaptureOutputDelegate() = default;
  virtual void captureOutput(CaptureOutput& output, const CaptureSampleBuffer& buffer,
                             CaptureConnection& connection) = 0;
};

// A data output of a capture session: it hands every sample that passes its
// enabled connection to its delegate on the delegate's queue, in order. The
// delegate is held weakly; one that is gone gets nothing. Thread-safe.
class CaptureOutput : public std::enable_shared_from_this<CaptureOutput> {
 public:
  virtual ~CaptureOutput() = default;
  CaptureOutput(const CaptureOutput&) = delete;
  CaptureOutput& operator=(const CaptureOutput&) = delete;

  CaptureMediaType mediaType() const { return connection_->mediaType(); }
  // Null delegate or queue stops delivery.
  void setSampleBufferDelegate(std::weak_ptr<CaptureOutputDelegate> delegate,
                               std::shared_ptr<foundation::DispatchQueue> queue);
  // The output's one connection (it exists from creation; it carries samples while
  // the output belongs to a running session).
  CaptureConnection& connection() const { return *connection_; }

  // Called by the session on its capture thread.
  void deliver(CaptureSampleBuffer buffer);
  // Samples handed over whose delegate call has not finished yet.
  int pendingCount() const { return pending_; }

 protected:
  explicit CaptureOutput(CaptureMediaType mediaType) : connection_(std::make_shared<CaptureConnection>(mediaType)) {}

 private:
  const std::shared_ptr<CaptureConnection> connection_;
  mutable std::mutex mutex_;
  std::weak_ptr<CaptureOutputDelegate> delegate_;
  std::shared_ptr<foundation::DispatchQueue> queue_;
  std::atomic<int> pending_ = 0;
};

}  // namespace platform::capture
