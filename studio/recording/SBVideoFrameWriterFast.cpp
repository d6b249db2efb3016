/*
 * Composites camera frames into whole grid frames on the writer queue. appendCapturedImage runs on
 * the caller's side: it admits the frame, finds the matching preview picture and queues the pair,
 * dropping the frame when the queue is full. composeOnQueue then fits the camera picture to its
 * cell, draws it over the preview, appends the result and notes which preview moment it showed.
 * The pending count is shared by both sides, and the timing record is guarded by its own mutex.
 */
#include "studio/recording/SBVideoFrameWriterFast.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/image/ImageContext.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferPool.h"
#include "studio/recording/Logging.h"
#include "studio/recording/SBVideoFrameCache.h"

#include <QColor>

using platform::image::LazyImage;
using platform::media::MediaTime;

namespace {

// The largest rectangle of `aspect`'s shape centred inside `bounds`.
QRectF rectWithAspectRatioInside(QSizeF aspect, const QRectF& bounds) {
  // The smaller ratio lets both sides fit: a 540x960 shape in 1920x1080 gives min(3.56, 1.125) =
  // 1.125, so 607.5x1080.
  const double scale = std::min(bounds.width() / aspect.width(), bounds.height() / aspect.height());
  const QSizeF size(aspect.width() * scale, aspect.height() * scale);
  return QRectF(bounds.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

}  // namespace

bool SBVideoFrameWriterFast::appendCapturedImage(const SBCameraCapturedImage& image, SBVideoFrameCache* previewFrames) {
  if (!previewFrames) return SBVideoFrameWriter::appendCapturedImage(image, nullptr);
  if (!image.capturedPixelBuffer) return false;
  // From here on true is returned only for Ended; queued, refused and dropped frames all return
  // false.
  const Admission admission = admit(image.presentationTime, true, true);
  if (admission == Admission::Ended) return true;
  if (admission == Admission::Refused) return false;
  // The 5 here must match previewLead, which composeOnQueue subtracts again: a frame 2 s after the
  // origin looks up the preview at 7 s.
  const MediaTime timeline = image.presentationTime - originTime() + MediaTime(5, 1);
  auto preview = previewFrames->videoFrameAtTime(timeline);
  // Past the last preview frame nothing is queued or logged as skipped. A preview missing earlier
  // still goes ahead, over white.
  if (!preview && previewFrames->isLastRecordedFrame()) return false;
  if (pendingFrames_ >= maxPendingFrames) {
    skipFrame(image.presentationTime);
    return false;
  }
  // Counted before the block is queued, so frames still waiting and the one being composited both
  // count towards the limit.
  ++pendingFrames_;
  // The weak pointer keeps queued frames from prolonging the writer's life, while the block's own
  // share of the preview keeps that picture alive until it is drawn.
  writerQueue().async([weakSelf = weak_from_this(), image, preview = std::move(preview)] {
    const auto self = std::static_pointer_cast<SBVideoFrameWriterFast>(weakSelf.lock());
    if (!self) return;
    if (self->readyOnQueue()) self->composeOnQueue(image, preview);
    --self->pendingFrames_;
  });
  return false;
}

void SBVideoFrameWriterFast::composeOnQueue(const SBCameraCapturedImage& image,
                                            std::shared_ptr<const SBVideoFramePixelBuffer> preview) {
  auto output = pool().createPixelBuffer();
  if (!output) return skipFrame(image.presentationTime);
  const QRectF cell = image.recordingFrame;
  const LazyImage camera = platform::image::ImageContext::imageWithPixelBuffer(*image.capturedPixelBuffer);
  const QRectF inside = rectWithAspectRatioInside(cell.size(), camera.extent());
  // Cropping to the cell's shape first makes both scale factors equal, so the picture fills the
  // cell undistorted and only the camera's overhanging edges are lost.
  const LazyImage cellImage = camera.cropped(inside)
                                  .scaled(cell.width() / inside.width(), cell.height() / inside.height())
                                  .centredOn(cell)
                                  .cropped(cell);
  const QRectF canvas(QPointF(0, 0), QSizeF(output->size()));
  LazyImage background;
  if (preview && preview->pixelBuffer)
    background = platform::image::ImageContext::imageWithPixelBuffer(*preview->pixelBuffer);
  const bool drawsOtherCells = !background.isNull();
  if (!drawsOtherCells) background = LazyImage::withColor(Qt::white).cropped(canvas);
  const LazyImage composite =
      customFrameMask().isNull() ? cellImage.over(background) : cellImage.through(customFrameMask(), background);
  output->setColorAttachments(outputColorAttachments(preview ? preview->pixelBuffer.get() : nullptr));
  platform::image::ImageContext::render(composite, *output, canvas);
  // A frame that was not appended must not enter the timing record, which describes only frames in
  // the file.
  if (!appendOnQueue(output, image.presentationTime, true)) return;
  // The preview's timeline runs the lead ahead of the project's.
  const std::optional<double> shown =
      drawsOtherCells ? std::optional(preview->presentationTime.seconds() - previewLead) : std::nullopt;
  std::lock_guard lock(timingMutex_);
  otherCellsTiming_.addFrame((image.presentationTime - originTime()).seconds(), shown);
}

void SBVideoFrameWriterFast::setOtherTakeEnds(std::vector<double> ends) {
  // Replaces the whole record, including frames already added, which is why it has to come before
  // the first frame.
  std::lock_guard lock(timingMutex_);
  otherCellsTiming_ = SBOtherCellsTiming(std::move(ends));
}

std::optional<SBOtherCellsTiming> SBVideoFrameWriterFast::otherCellsTiming() const {
  if (!isFastRecording()) return std::nullopt;
  std::lock_guard lock(timingMutex_);
  return otherCellsTiming_;
}

void SBVideoFrameWriterFast::skipFrame(const MediaTime& time) {
  qCWarning(lcCameraCapture).noquote() << skippedFrameMessage.arg(time.seconds());
  markSkippedFrame();
}
