/*
 * Takes frame requests from a video composition and answers each on one serial queue, with a
 * frame, an error or a cancellation. The subclass draws the frame; the base handles queueing,
 * cancelling and the render context. Two flags are atomic because they are read and written on
 * different threads, while the colour space needs no lock as it stays on the rendering queue.
 */
#include "SonbrixKit/upload/SBVideoCompositor.h"

#include "SonbrixKit/core/foundation/SBBackgroundTask.h"
#include "SonbrixKit/upload/SBCompositionInstruction.h"

#include <QCoreApplication>

using platform::foundation::DispatchQueue;
using platform::media::PixelBuffer;
using platform::media::PixelBufferAttributes;
using platform::media::PixelFormat;

namespace {

QString queueLabel(const char* className, const char* purpose) {
  return QCoreApplication::organizationDomain() +
         QStringLiteral("%1.%2").arg(QLatin1String(className), QLatin1String(purpose));
}

}  // namespace

SBVideoCompositor::SBVideoCompositor()
    : renderingQueue_(DispatchQueue::serial(queueLabel("SBVideoCompositor", "renderingqueue"))),
      renderContextQueue_(DispatchQueue::serial(queueLabel("SBVideoCompositor", "rendercontextqueue"))) {}

PixelBufferAttributes SBVideoCompositor::sourcePixelBufferAttributes() const { return {PixelFormat::BGRA32}; }

PixelBufferAttributes SBVideoCompositor::requiredPixelBufferAttributesForRenderContext() const {
  return {PixelFormat::BGRA32};
}

// The last instruction decides on backgrounding. Once switched on it stays on for the compositor's
// life, so later contexts are stored but not inspected.
void SBVideoCompositor::renderContextChanged(std::shared_ptr<platform::media::VideoCompositionRenderContext> context) {
  if (!context) return;
  {
    const std::lock_guard lock(contextMutex_);
    renderContext_ = context;
  }
  if (supportBackgrounding_.load()) return;
  const auto& instructions = context->videoComposition().instructions;
  if (instructions.empty()) return;
  const auto* last = dynamic_cast<const SBCompositionInstruction*>(instructions.back().get());
  if (last && last->enableBackgrounding()) supportBackgrounding_.store(true);
}

void SBVideoCompositor::startVideoCompositionRequest(std::shared_ptr<Request> request) {
  renderingQueue_->async([self = shared_from_this(), request = std::move(request)] {
    // Checked when the request's turn comes, not when it is queued, so a cancel also reaches
    // requests already waiting. A frame being drawn at that moment still finishes normally.
    if (self->shouldCancelAllRequests_.load()) {
      request->finishCancelledRequest();
      return;
    }
    platform::foundation::Error error;
    if (std::shared_ptr<PixelBuffer> frame = self->newRenderedPixelBufferForRequest(*request, error)) {
      request->finishWithComposedVideoFrame(std::move(frame));
    } else {
      // The error may be empty here, since a subclass can return null without filling it in.
      request->finishWithError(error);
    }
  });
}

// Raises the flag at once and lowers it from the queue itself. With requests A and B waiting, both
// finish as cancelled, then the flag drops, and a request C queued after the cancel is drawn as
// usual.
void SBVideoCompositor::cancelAllPendingVideoCompositionRequests() {
  shouldCancelAllRequests_.store(true);
  // The queue is serial: this runs after every request queued before the cancel.
  renderingQueue_->async([self = shared_from_this()] { self->shouldCancelAllRequests_.store(false); });
}

std::shared_ptr<PixelBuffer> SBVideoCompositor::newRenderedPixelBufferForRequest(Request&,
                                                                                 platform::foundation::Error&) {
  return nullptr;
}

void SBVideoCompositor::waitUntilApplicationActive() const {
  if (supportBackgrounding_.load()) SBBackgroundTask::waitUntilApplicationActive();
}

const platform::media::ColorAttachments& SBVideoCompositor::colorSpaceFor(const PixelBuffer& source) {
  static const platform::media::ColorAttachments sRGB{QStringLiteral("bt709"), QStringLiteral("iec61966-2-1"), {}};
  // The first source fixes the colours for all later frames; a second clip with other attachments
  // does not change them.
  if (!colorSpace_) colorSpace_ = source.colorAttachments().isEmpty() ? sRGB : source.colorAttachments();
  return *colorSpace_;
}
