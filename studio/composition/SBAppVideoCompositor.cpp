/*
 * Runs composition requests through a common sequence on one process-wide serial queue. A request
 * is finished as cancelled, or it fixes the colour space if that is still open, goes to the
 * subclass for its picture, and ends with a tagged frame or an error. Two atomic flags carry
 * cancellation and backgrounding in from other threads; the colour space is touched on the queue
 * and needs no lock.
 */
#include "studio/composition/SBAppVideoCompositor.h"

#include "studio/common/SBAppBackgroundTask.h"
#include "studio/composition/Logging.h"
#include "studio/composition/SBVideoCompositionInstruction.h"

#include <QCoreApplication>

#include <cstring>

using platform::foundation::DispatchQueue;
using platform::media::PixelBuffer;
using platform::media::PixelBufferAttributes;
using platform::media::PixelFormat;

const std::shared_ptr<DispatchQueue>& SBAppVideoCompositor::renderingQueue() {
  // The label is built once, on the first call, from the organization domain set at that moment.
  static const std::shared_ptr<DispatchQueue> queue = DispatchQueue::serial(
      QCoreApplication::organizationDomain() + QStringLiteral("SBAppVideoCompositor.renderingqueue"));
  return queue;
}

PixelBufferAttributes SBAppVideoCompositor::sourcePixelBufferAttributes() const { return {PixelFormat::BGRA32}; }

PixelBufferAttributes SBAppVideoCompositor::requiredPixelBufferAttributesForRenderContext() const {
  return {PixelFormat::BGRA32};
}

void SBAppVideoCompositor::renderContextChanged(
    std::shared_ptr<platform::media::VideoCompositionRenderContext> context) {
  // The flag is set here and not cleared again, so once it is true later contexts need no look.
  if (supportBackgrounding_.load() || !context) return;
  const auto& instructions = context->videoComposition().instructions;
  if (instructions.empty()) return;
  const auto* last = dynamic_cast<const SBVideoCompositionInstruction*>(instructions.back().get());
  if (last && last->enableBackgrounding()) supportBackgrounding_.store(true);
}

void SBAppVideoCompositor::startVideoCompositionRequest(std::shared_ptr<Request> request) {
  // The captured shared pointer keeps the compositor alive until the block has run;
  // shared_from_this throws if no shared pointer owns the object.
  renderingQueue()->async([self = shared_from_this(), request = std::move(request)] {
    // The flag is read when the request's turn comes, not when it is queued. A request already
    // past this point is still composed.
    if (self->shouldCancelAllRequests_.load()) {
      request->finishCancelledRequest();
      return;
    }
    const std::vector<int> sources = request->sourceTrackIDs();
    // This must come before the tagging below, which reads the optional without checking it.
    self->setColorSpaceFromPixelBuffer(sources.empty() ? nullptr
                                                       : request->sourceFrameByTrackID(sources.front()).get());
    platform::foundation::Error error;
    std::shared_ptr<PixelBuffer> frame = self->newRenderedPixelBufferForRequest(*request, error);
    if (frame) {
      frame->setColorAttachments(*self->colorSpace_);
      request->finishWithComposedVideoFrame(std::move(frame));
    } else {
      request->finishWithError(error);
    }
  });
}

const platform::media::ColorAttachments& SBAppVideoCompositor::sRGBColorSpace() {
  static const platform::media::ColorAttachments sRGB{QStringLiteral("bt709"), QStringLiteral("iec61966-2-1"), {}};
  return sRGB;
}

void SBAppVideoCompositor::setColorSpaceFromPixelBuffer(const PixelBuffer* source) {
  // The first request decides, even one without sources: it fixes sRGB, and colours carried by
  // later sources are not taken.
  if (colorSpace_) return;
  colorSpace_ = source && !source->colorAttachments().isEmpty() ? source->colorAttachments() : sRGBColorSpace();
}

void SBAppVideoCompositor::cancelAllPendingVideoCompositionRequests() {
  // The flag must be raised before the reset is queued. The other way round, the reset could run
  // first and leave the flag up, cancelling later requests too.
  shouldCancelAllRequests_.store(true);
  // The queue is serial: this runs after every request queued before the cancel.
  renderingQueue()->async([self = shared_from_this()] { self->shouldCancelAllRequests_.store(false); });
}

std::shared_ptr<PixelBuffer> SBAppVideoCompositor::newRenderedPixelBufferForRequest(Request&,
                                                                                    platform::foundation::Error&) {
  // Without an override a request finishes with an empty error.
  return nullptr;
}

void SBAppVideoCompositor::waitUntilApplicationActive() const {
  if (supportBackgrounding_.load()) SBAppBackgroundTask::waitUntilApplicationActive();
}

bool SBAppVideoCompositor::canPlaceTake(const SBRecordingMetadata::CapturedFrameMeta& meta, bool withCrop) {
  if (meta.canPlaceTake(withCrop)) return true;
  qCWarning(lcComposition) << "Captured-frame meta without a usable cell, crop or turn; the take is left out";
  return false;
}

void SBAppVideoCompositor::clearPixelBuffer(PixelBuffer& buffer) {
  PixelBuffer::ScopedLock lock(buffer, PixelBuffer::LockMode::ReadWrite);
  for (int plane = 0; plane < buffer.planeCount(); ++plane) {
    // Bytes per row times rows also covers the padding at row ends. In YCbCr, zero chroma is not
    // neutral, so this gives black for BGRA but not for 4:2:0 buffers.
    std::memset(buffer.baseAddress(plane), 0, buffer.bytesPerRow(plane) * buffer.heightOfPlane(plane));
  }
}
