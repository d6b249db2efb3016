/*
 * Scales the source to the output's width, filters a copy of the whole frame and lays the filtered
 * cell over the unfiltered frame. The first such result is kept in the instruction as its poster.
 */
#include "studio/composition/SBGridFilterCompositor.h"

#include "platform/image/ImageContext.h"
#include "studio/composition/SBGridFilterCompositionInstruction.h"

using platform::image::LazyImage;
using platform::media::PixelBuffer;

std::shared_ptr<PixelBuffer> SBGridFilterCompositor::newRenderedPixelBufferForRequest(Request& request,
                                                                                      platform::foundation::Error&) {
  auto* instruction = dynamic_cast<SBGridFilterCompositionInstruction*>(request.videoCompositionInstruction().get());
  if (!instruction) return nullptr;
  const std::shared_ptr<PixelBuffer> output = request.renderContext().newPixelBuffer();
  if (!output) return nullptr;
  const std::vector<int> tracks = request.sourceTrackIDs();
  const std::shared_ptr<PixelBuffer> source = tracks.empty() ? nullptr : request.sourceFrameByTrackID(tracks.back());
  // A missing source gives a cleared frame, which is not stored as the first picture.
  if (!source) {
    clearPixelBuffer(*output);
    return output;
  }
  // One factor from the widths serves both axes, so source and output should share proportions.
  // From 1920 to 1280 wide, a 960 wide cell becomes 640.
  const double u = double(output->width()) / source->width();
  const LazyImage frame = platform::image::ImageContext::imageWithPixelBuffer(*source).scaled(u, u);
  const QRectF& g = instruction->gridRect();
  const QRectF cell(g.x() * u, g.y() * u, g.width() * u, g.height() * u);
  const LazyImage cellFiltered = instruction->filter() ? instruction->filter()->filterCIImage(frame) : frame;
  // Cropping after filtering lets the filter work on the full picture rather than on the cell
  // alone.
  const LazyImage result = cellFiltered.cropped(cell).over(frame);
  instruction->firstFrame().fill(result);
  waitUntilApplicationActive();
  platform::image::ImageContext::render(result, *output, QRectF(0, 0, output->width(), output->height()));
  return output;
}
