/*
 * Draws one frame of the composite grid video by stacking pictures: the back track or a background
 * image below, the cell's content above, with the filter applied on the way. The frame's time
 * against the trim range decides what fills the cell, and recording metadata decides how a take is
 * placed. With metadata the frame is finished and returned inside that branch; the other cases
 * fall through to the shared ending, which sizes the source by its width and crops it to the grid
 * rectangle.
 */
#include "studio/composition/SBGridMergeCompositorFiltered.h"

#include "platform/image/ImageContext.h"
#include "studio/composition/SBGridMergeCompositionInstruction.h"
#include "studio/recording/SBRecordingMetadata.h"

#include <algorithm>

using platform::image::LazyImage;
using platform::image::ImageContext::imageWithPixelBuffer;
using platform::media::PixelBuffer;
using CapturedFrameMeta = SBRecordingMetadata::CapturedFrameMeta;

namespace {

QRectF gridMergeCompositorFilteredScaledRect(const QRectF& rect, double factor) {
  return QRectF(rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor);
}

LazyImage filtered(const std::shared_ptr<QXVideoCompositorFilter>& filter, const LazyImage& image) {
  return filter ? filter->filterCIImage(image) : image;
}

// With recording metadata, a Color filter runs over the whole composed picture, back included;
// other types run on the take alone, before it is turned and cropped.
bool tintsAfterPlacing(const std::shared_ptr<QXVideoCompositorFilter>& filter) {
  return filter && filter->filterType() == QXVideoCompositorFilter::Color;
}

// `picture` through the instruction's mask (if any, centred on `cell`) over `back`.
LazyImage placed(const LazyImage& picture, const QRectF& cell, const LazyImage& back,
                 const SBGridMergeCompositionInstruction& instruction, double width) {
  // The mask is laid out for a frame customFrameWidth wide and follows the output: 1080 against an
  // output of 540 gives k = 0.5.
  if (instruction.customFrameMask().isNull()) return picture.over(back);
  const double k = width / instruction.customFrameWidth();
  return picture.through(instruction.customFrameMask().scaled(k, k).centredOn(cell), back);
}

}  // namespace

std::shared_ptr<PixelBuffer> SBGridMergeCompositorFiltered::newRenderedPixelBufferForRequest(
    Request& request, platform::foundation::Error&) {
  auto* instruction = dynamic_cast<SBGridMergeCompositionInstruction*>(request.videoCompositionInstruction().get());
  if (!instruction) return nullptr;
  const std::shared_ptr<PixelBuffer> output = request.renderContext().newPixelBuffer();
  if (!output) return nullptr;
  const double width = output->width();
  const QRectF bounds(0, 0, width, output->height());
  const auto& t = request.compositionTime();
  const auto& filter = instruction->filter();

  const std::shared_ptr<PixelBuffer> back = request.sourceFrameByTrackID(instruction->backTrackID());
  const LazyImage backImage = back && t <= instruction->backTrackDuration()
                                  ? imageWithPixelBuffer(*back).scaled(width / back->width(), width / back->width())
                                  : instruction->backgroundImage();
  // A pooled buffer holds an old frame: without a back image nothing else covers it.
  if (backImage.isNull()) clearPixelBuffer(*output);

  const auto trim = instruction->validTrimTimeRange();
  LazyImage source;
  LazyImage result;
  // Past the end of the range the background image becomes the source and covers the cell; before
  // its start the source stays null and the back picture shows alone.
  if (trim && !trim->containsTime(t)) {
    if (!backImage.isNull() && t > trim->end()) source = instruction->backgroundImage();
  } else {
    const std::shared_ptr<PixelBuffer> take = request.sourceFrameByTrackID(instruction->gridTrackID());
    if (take) source = imageWithPixelBuffer(*take);
    if (instruction->capturedFrameMeta()) {
      const CapturedFrameMeta& meta = *instruction->capturedFrameMeta();
      if (!canPlaceTake(meta, true)) source = {};
      const QRectF& frame = meta.recordingFrame;
      const QRectF& crop = meta.recordingFrameCrop;
      // recordingFrame counts in pixels of a frame meta.width wide. An output of 540 for a width
      // of 1080 gives k = 0.5 and shrinks the placed picture; a k above 1 is not applied.
      const double k = width / std::max(float(meta.width), 1.0f);
      if (!tintsAfterPlacing(filter)) source = filtered(filter, source);
      // The transform can shift the picture off the origin, and the crop is measured from the
      // origin, so the move back must come first.
      LazyImage picture = source.transformed(meta.transform)
                              .movedTo({0, 0})
                              .cropped(crop)
                              .scaled(frame.width() / crop.width(), frame.height() / crop.height())
                              .movedTo(frame.topLeft());
      if (k < 1) picture = picture.scaled(k, k);
      result = backImage.isNull() ? picture : placed(picture, picture.extent(), backImage, *instruction, width);
      if (tintsAfterPlacing(filter)) result = filtered(filter, result);
      instruction->firstFrame().fill(result);
      waitUntilApplicationActive();
      platform::image::ImageContext::render(result, *output, bounds);
      return output;
    }
  }
  if (!source.isNull()) {
    // gridRect is in source pixels and grows with the source: a source 360 wide in an output of
    // 720 gives u = 2, so a cell 180 wide becomes 360.
    const double u = width / source.extent().width();
    LazyImage picture = filtered(filter, source.scaled(u, u));
    if (!backImage.isNull()) {
      const QRectF cell = gridMergeCompositorFilteredScaledRect(instruction->gridRect(), u);
      picture = picture.cropped(cell);
      result = placed(picture, picture.extent(), backImage, *instruction, width);
    } else {
      result = picture;
    }
  } else {
    result = backImage;
  }
  if (!result.isNull()) {
    instruction->firstFrame().fill(result);
    waitUntilApplicationActive();
    platform::image::ImageContext::render(result, *output, bounds);
  }
  return output;
}
