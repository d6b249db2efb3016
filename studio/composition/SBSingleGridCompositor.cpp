/*
 * Renders a single take into its cell, over the background image if there is one. The take is
 * turned upright, cropped and fitted to the recording frame given by the metadata; when it is
 * missing or cannot be placed, the background goes out alone.
 */
#include "studio/composition/SBSingleGridCompositor.h"

#include "platform/image/ImageContext.h"
#include "studio/composition/SBGridMergeCompositionInstruction.h"
#include "studio/recording/SBRecordingMetadata.h"

using platform::image::LazyImage;
using platform::media::PixelBuffer;
using CapturedFrameMeta = SBRecordingMetadata::CapturedFrameMeta;

std::shared_ptr<PixelBuffer> SBSingleGridCompositor::newRenderedPixelBufferForRequest(Request& request,
                                                                                      platform::foundation::Error&) {
  auto* instruction = dynamic_cast<SBGridMergeCompositionInstruction*>(request.videoCompositionInstruction().get());
  if (!instruction) return nullptr;
  const std::shared_ptr<PixelBuffer> output = request.renderContext().newPixelBuffer();
  if (!output) return nullptr;
  LazyImage picture;
  const CapturedFrameMeta meta = instruction->capturedFrameMeta().value_or(CapturedFrameMeta{});
  const std::shared_ptr<PixelBuffer> take = request.sourceFrameByTrackID(instruction->gridTrackID());
  // Instructions without metadata are checked with a default one, so canPlaceTake decides for them
  // too.
  if (take && canPlaceTake(meta, true)) {
    const QRectF& frame = meta.recordingFrame;
    const QRectF& crop = meta.recordingFrameCrop;
    // The track's own transform goes before the recorded one, and each is followed by a move to
    // the origin, from which the crop is measured. A crop 400 wide for a frame 200 wide is scaled
    // by 0.5.
    picture = platform::image::ImageContext::imageWithPixelBuffer(*take)
                  .transformed(instruction->gridTrackTransform())
                  .movedTo({0, 0})
                  .transformed(meta.transform)
                  .movedTo({0, 0})
                  .cropped(crop)
                  .scaled(frame.width() / crop.width(), frame.height() / crop.height())
                  .movedTo(frame.topLeft());
  }
  const LazyImage result = picture.over(instruction->backgroundImage());
  // Clearing has to come before the render, which would otherwise be wiped.
  if (instruction->backgroundImage().isNull()) clearPixelBuffer(*output);
  instruction->firstFrame().fill(result);
  waitUntilApplicationActive();
  platform::image::ImageContext::render(result, *output, QRectF(0, 0, output->width(), output->height()));
  return output;
}
