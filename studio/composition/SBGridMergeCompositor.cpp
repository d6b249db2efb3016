/*
 * Merges a take into its cell over the composite video in one of two ways. Without a mask, the YUV
 * renderer draws layer after layer straight into the 4:2:0 output; with one, a lazy image is built
 * up and rendered once. Both show the take inside the trim range and black out the cell once the
 * range has ended over a back frame. Cells are described from the bottom left, while the YUV
 * renderer is given positions from the top left, so its calls flip the vertical position.
 */
#include "studio/composition/SBGridMergeCompositor.h"

#include "platform/image/ImageContext.h"
#include "studio/composition/SBGridMergeCompositionInstruction.h"
#include "studio/recording/SBRecordingMetadata.h"

#include <algorithm>
#include <cmath>

using platform::image::LazyImage;
using platform::image::ImageContext::imageWithPixelBuffer;
using platform::image::ImageContext::render;
using platform::media::PixelBuffer;
using platform::media::PixelBufferAttributes;
using platform::media::PixelFormat;
using platform::media::SourceFrameSize;
using platform::media::VideoCompositionInstruction;
using CapturedFrameMeta = SBRecordingMetadata::CapturedFrameMeta;

namespace {

QRectF scaledRect(const QRectF& rect, double factor) {
  return QRectF(rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor);
}

// Project pixels to output pixels for a take recorded at `width` (0 counts as 1).
double projectScale(int outputWidth, double width) { return outputWidth / std::max(float(width), 1.0f); }

// How many output pixels make one pixel of the space the instruction's cell is described
// in (the back video's); a take's own pixels when it gives no such space.
double cellScale(const SBGridMergeCompositionInstruction& instruction, double outputWidth, double takeWidth) {
  // With a space 720 wide and an output 1080 wide, one cell pixel becomes 1.5 output pixels.
  return outputWidth / (instruction.customFrameWidth() > 0 ? instruction.customFrameWidth() : takeWidth);
}

// The whole of a source frame over the whole output.
constexpr SBYuvRenderer::TextureCrop wholeFrame{};
constexpr int upright = 4;

// Where a camera take of `takeSize` goes in an output `outputWidth` wide: the crop of
// the turned take that fills its cell, and the cell in output pixels, origin at the
// bottom left.
struct TakePlacement {
  SBYuvRenderer::TextureCrop crop;
  QRectF cell;
};

// The divisions need a frame and a turned take with non-zero sides, so both callers ask
// canPlaceTake first. The crop is in fractions of the take, so it also holds when the frame is
// delivered smaller than stored.
TakePlacement placementOf(const CapturedFrameMeta& meta, QSizeF takeSize, int outputWidth) {
  const QRectF& frame = meta.recordingFrame;
  TakePlacement placement{{}, scaledRect(frame, projectScale(outputWidth, meta.width))};
  if (meta.recordingFrameCropRatio) {
    const QRectF& r = *meta.recordingFrameCropRatio;
    placement.crop = {float(r.x()), float(r.y()), float(r.width()), float(r.height())};
  } else {
    // The centred largest part of the turned take with the cell's proportions.
    const QRectF turned = meta.transform.mapRect(QRectF(QPointF(0, 0), takeSize));
    // The factor is how many take pixels one frame pixel may span. For a turned take of 1080x1920
    // and a 540x540 frame it is min(2, 3.56) = 2, so a 1080x1080 part is used: the side margin is
    // 0 and the upper one 420 / 1920 = 0.21875, and the crop runs from 0.21875 to 0.78125
    // vertically.
    const double s = std::min(turned.width() / frame.width(), turned.height() / frame.height());
    const double mx = (turned.width() - s * frame.width()) / 2 / turned.width();
    const double my = (turned.height() - s * frame.height()) / 2 / turned.height();
    placement.crop = {float(mx), float(my), float(1 - mx), float(1 - my)};
  }
  return placement;
}

}  // namespace

PixelBufferAttributes SBGridMergeCompositor::sourcePixelBufferAttributes() const {
  return {PixelFormat::YCbCr420BiPlanarVideoRange};
}

PixelBufferAttributes SBGridMergeCompositor::requiredPixelBufferAttributesForRenderContext() const {
  return {PixelFormat::YCbCr420BiPlanarVideoRange};
}

SourceFrameSize SBGridMergeCompositor::sourceFrameSize(const VideoCompositionInstruction& instruction, int trackID,
                                                       QSize storedSize, QSize renderSize) const {
  const auto* merge = dynamic_cast<const SBGridMergeCompositionInstruction*>(&instruction);
  // A size is worked out for a camera take in a rectangular cell. The back and filler tracks,
  // whole-grid takes and shaped cells get the default.
  if (!merge || trackID != merge->gridTrackID() || !merge->capturedFrameMeta() || !merge->customFrameMask().isNull()) {
    return {};
  }
  const CapturedFrameMeta& meta = *merge->capturedFrameMeta();
  // Asks the meta directly, without the logging wrapper; the warning comes when the take is drawn.
  if (!meta.canPlaceTake(false)) return {};
  // Uses the same placement as drawTake, so the size asked for matches the part that will be
  // drawn.
  const TakePlacement placement = placementOf(meta, QSizeF(storedSize), renderSize.width());
  // A stored crop can be any sliver: never ask for more than the take holds.
  const QSizeF drawn = SBYuvRenderer::drawnSourceSize(placement.crop, meta.orientation, placement.cell.size())
                           .boundedTo(QSizeF(storedSize));
  if (drawn.isEmpty()) return {};
  // Rounding up keeps the frame from falling a fraction short: 540.2 becomes 541. The bound above
  // is in whole pixels, so this cannot exceed the stored size.
  return {QSize(int(std::ceil(drawn.width())), int(std::ceil(drawn.height())))};
}

std::shared_ptr<PixelBuffer> SBGridMergeCompositor::newRenderedPixelBufferForRequest(Request& request,
                                                                                     platform::foundation::Error&) {
  auto* instruction = dynamic_cast<SBGridMergeCompositionInstruction*>(request.videoCompositionInstruction().get());
  if (!instruction) return nullptr;
  return instruction->customFrameMask().isNull() ? renderRectangle(request, *instruction)
                                                 : renderShape(request, *instruction);
}

std::shared_ptr<PixelBuffer> SBGridMergeCompositor::renderRectangle(Request& request,
                                                                    SBGridMergeCompositionInstruction& instruction) {
  const std::shared_ptr<PixelBuffer> output = request.renderContext().newPixelBuffer();
  if (!output) return nullptr;
  const QSize size = output->size();
  const QRectF bounds(QPointF(0, 0), QSizeF(size));
  // The renderer draws into the attached buffer, so this has to come before its first draw for the
  // frame.
  yuvRenderer().attachedPixelBuffer(output);
  const auto& t = request.compositionTime();
  const std::shared_ptr<PixelBuffer> back = request.sourceFrameByTrackID(instruction.backTrackID());
  const std::shared_ptr<PixelBuffer> filler = request.sourceFrameByTrackID(instruction.emptyTrackID());

  // A back frame at exactly the track's duration still counts; later ones give way to the filler.
  // With neither, the canvas is white.
  const std::shared_ptr<PixelBuffer>& backLayer = back && t <= instruction.backTrackDuration() ? back : filler;
  if (backLayer) {
    waitUntilApplicationActive();
    yuvRenderer().renderPixelBuffer(backLayer.get(), wholeFrame, upright, {0, 0}, QSizeF(size), false);
  } else {
    render(LazyImage::withColor(Qt::white).cropped(bounds), *output, bounds);
  }

  // Before the trim starts neither branch applies and the background stands alone. With no trim
  // range the take shows whenever it has a frame.
  const auto trim = instruction.validTrimTimeRange();
  if (back && trim && t >= trim->end()) {
    // The take is over: its cell turns black over the back frame, drawn in the frames'
    // own 4:2:0 like everything else here.
    if (filler) {
      // The cell is in the back video's pixels, so its real width sets the scale: a 1440 wide back
      // in a 1080 wide output gives 0.75.
      const QRectF cell = scaledRect(instruction.gridRect(), double(size.width()) / back->width());
      waitUntilApplicationActive();
      // Past the back track's duration the filler was drawn above, so the back frame has to cover
      // it before the cell is blacked out.
      if (backLayer != back)
        yuvRenderer().renderPixelBuffer(back.get(), wholeFrame, upright, {0, 0}, QSizeF(size), false);
      // In the cell's upward axis, bottom() is the upper edge. For a 1080 high output and a cell
      // at y 0 that is 540 high, the drawing starts at 540 from the top.
      yuvRenderer().renderBlack({cell.x(), size.height() - cell.bottom()}, cell.size());
    }
  } else if (!trim || trim->containsTime(t)) {
    if (const std::shared_ptr<PixelBuffer> take = request.sourceFrameByTrackID(instruction.gridTrackID())) {
      drawTake(*take, instruction, size, !back);
    }
  }
  // Runs after the draws because the poster is taken from the finished output. The check spares
  // later frames from wrapping the buffer for a slot that is already full.
  if (instruction.firstFrame().isEmpty()) instruction.firstFrame().fill(imageWithPixelBuffer(*output));
  return output;
}

void SBGridMergeCompositor::drawTake(PixelBuffer& take, SBGridMergeCompositionInstruction& instruction, QSize size,
                                     bool clear) {
  const double width = size.width(), height = size.height();
  // Without meta the take needs no turning, and the clear flag is not passed on.
  if (!instruction.capturedFrameMeta()) {
    // A full-frame take of the back's proportions: its cell region lands on the same region.
    const QRectF cell = scaledRect(instruction.gridRect(), cellScale(instruction, width, take.width()));
    const double top = height - cell.bottom();
    // Left, top, right and bottom edges as fractions of the output. In a 1080x1080 output, a
    // 540x540 cell at x 540, y 0 has its top at 540 and takes the crop 0.5, 0.5, 1, 1.
    const SBYuvRenderer::TextureCrop crop{float(cell.x() / width), float(top / height),
                                          float((cell.x() + cell.width()) / width),
                                          float((top + cell.height()) / height)};
    waitUntilApplicationActive();
    yuvRenderer().renderPixelBuffer(&take, crop, upright, {cell.x(), top}, cell.size(), false);
    return;
  }
  const CapturedFrameMeta& meta = *instruction.capturedFrameMeta();
  // The back layer is already drawn, so leaving the take out still yields a complete frame.
  if (!canPlaceTake(meta, false)) return;
  const TakePlacement placement = placementOf(meta, QSizeF(take.size()), size.width());
  const QRectF& cell = placement.cell;
  waitUntilApplicationActive();
  yuvRenderer().renderPixelBuffer(&take, placement.crop, meta.orientation, {cell.x(), height - cell.bottom()},
                                  cell.size(), clear);
}

std::shared_ptr<PixelBuffer> SBGridMergeCompositor::renderShape(Request& request,
                                                                SBGridMergeCompositionInstruction& instruction) {
  const std::shared_ptr<PixelBuffer> output = request.renderContext().newPixelBuffer();
  if (!output) return nullptr;
  const double width = output->width(), height = output->height();
  const QRectF bounds(0, 0, width, height);
  const auto& t = request.compositionTime();
  const std::shared_ptr<PixelBuffer> back = request.sourceFrameByTrackID(instruction.backTrackID());
  // The two axes are scaled separately, so the back frame fills the output exactly. The filler
  // track plays no part in this path.
  const LazyImage background = back ? imageWithPixelBuffer(*back).scaled(width / back->width(), height / back->height())
                                    : LazyImage::withColor(Qt::black).cropped(bounds);
  // The mask is scaled by width on both axes to keep its shape, which needs a non-zero custom
  // frame width.
  const LazyImage mask = instruction.customFrameMask().scaled(width / instruction.customFrameWidth(),
                                                              width / instruction.customFrameWidth());
  const auto trim = instruction.validTrimTimeRange();
  LazyImage result = background;
  if (back && trim && t >= trim->end()) {
    const QRectF cell = scaledRect(instruction.gridRect(), width / back->width());
    // Black passes through the mask alone, so the back picture stays visible around the shape.
    result = LazyImage::withColor(Qt::black).through(mask.centredOn(cell), background);
  } else if (!trim || trim->containsTime(t)) {
    if (const std::shared_ptr<PixelBuffer> take = request.sourceFrameByTrackID(instruction.gridTrackID())) {
      QRectF cell;
      LazyImage picture;
      if (!instruction.capturedFrameMeta()) {
        // The whole take is scaled to the output's width and not moved: its cell region already
        // lies under the mask.
        const double k = width / take->width();
        cell = scaledRect(instruction.gridRect(), cellScale(instruction, width, take->width()));
        picture = imageWithPixelBuffer(*take).scaled(k, k);
      } else if (const CapturedFrameMeta& meta = *instruction.capturedFrameMeta(); canPlaceTake(meta, false)) {
        const LazyImage turned = imageWithPixelBuffer(*take).transformed(meta.transform);
        const QRectF extent = turned.extent();
        const double k = projectScale(output->width(), meta.width);
        cell = scaledRect(meta.recordingFrame, k);
        // The larger ratio makes the picture cover the cell: a 540x540 frame and a 1080x1920 take
        // at k = 1 give 0.5, so the picture is 540x960 and the mask hides the surplus.
        const double fill =
            k * std::max(meta.recordingFrame.width() / extent.width(), meta.recordingFrame.height() / extent.height());
        picture = turned.scaled(fill, fill);
        // Legacy takes are centred on the cell; others keep the position that the turn and the
        // scaling give them.
        if (meta.legacyRecord) picture = picture.centredOn(cell);
      }
      // A take whose meta cannot place it leaves the picture null, and the background is shown
      // unchanged.
      if (!picture.isNull()) result = picture.through(mask.centredOn(cell), background);
    }
  }
  // The poster is the composed lazy image itself, so it can be stored before the wait and the
  // render.
  instruction.firstFrame().fill(result);
  waitUntilApplicationActive();
  render(result, *output, bounds);
  return output;
}
