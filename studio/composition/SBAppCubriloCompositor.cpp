/*
 * Builds an output frame as a chain of lazy images and draws it once at the end. The last source
 * track's frame is turned, moved to the origin and fitted to the output. The result either
 * replaces the held picture or gives way to it, and then passes under the overlay, through the
 * filter and under the watermark. The filter and the held picture outlive a request, so the
 * outcome depends on frames being composed in order on the rendering queue.
 */
#include "studio/composition/SBAppCubriloCompositor.h"

#include "platform/image/ImageContext.h"
#include "studio/composition/SBVideoCompositionInstruction.h"

#include <algorithm>
#include <cstring>

using platform::image::LazyImage;
using platform::media::PixelBuffer;

platform::media::PixelBufferAttributes SBAppCubriloCompositor::sourcePixelBufferAttributes() const {
  return {platform::media::PixelFormat::BGRA32};
}

platform::media::SourceFrameSize SBAppCubriloCompositor::sourceFrameSize(
    const platform::media::VideoCompositionInstruction&, int, QSize storedSize, QSize renderSize) const {
  return {platform::media::VideoFrameDecoder::fittedSize(storedSize, renderSize)};
}

std::shared_ptr<PixelBuffer> SBAppCubriloCompositor::newRenderedPixelBufferForRequest(Request& request,
                                                                                      platform::foundation::Error&) {
  auto* instruction = dynamic_cast<SBVideoCompositionInstruction*>(request.videoCompositionInstruction().get());
  if (!instruction) return nullptr;
  const std::shared_ptr<PixelBuffer> output = request.renderContext().newPixelBuffer();
  if (!output) return nullptr;
  const double width = output->width(), height = output->height();

  // The last listed track supplies the picture, while the base class takes its colours from the
  // first.
  const std::vector<int> tracks = request.sourceTrackIDs();
  const std::shared_ptr<PixelBuffer> source = tracks.empty() ? nullptr : request.sourceFrameByTrackID(tracks.back());
  LazyImage image;
  if (source) {
    image =
        platform::image::ImageContext::imageSharingPixelBuffer(source).transformed(instruction->preferredTransform());
    // The transform's translation counts in the track's own pixels, and the frame may
    // come smaller than those: the turned picture is placed by its extent.
    if (image.extent().topLeft() != QPointF(0, 0)) image = image.movedTo(QPointF(0, 0));
    const QSizeF size = image.extent().size();
    if (size != QSizeF(width, height)) {
      if (!instruction->isPreview() && size.width() != size.height()) {
        PixelBuffer::ScopedLock lock(*output, PixelBuffer::LockMode::ReadWrite);
        // Four bytes of 255 are opaque white in BGRA. This writes straight to the buffer, so it
        // must come before the render that lays the picture over it.
        std::memset(output->baseAddress(), 255, output->bytesPerRow() * output->height());
      }
      // The smaller ratio keeps the whole picture visible: 1920x1080 in a 1080x1080 output gives
      // 0.5625, so the picture is 1080x607.5 and moves by 236.25 vertically to sit in the middle.
      const double scale = std::min(width / size.width(), height / size.height());
      image = image.scaled(scale, scale)
                  .transformed(QTransform::fromTranslate((width - size.width() * scale) / 2,
                                                         (height - size.height() * scale) / 2));
    }
  }

  // The picture is held before the overlay, filter and watermark, so a held frame still gets the
  // current instruction's layers. With nothing held yet, the current picture is used and stored.
  if (instruction->useLastVideoFrame() && !lastVideoFrame_.isNull()) {
    image = lastVideoFrame_;
  } else {
    lastVideoFrame_ = image;
  }
  image = instruction->overlay().over(image);
  if (const int type = instruction->filterType()) {
    filter_.setFilterType(type);
    const LazyImage& tint = instruction->colorTintImage();
    // The tint is handed over while the filter has none, so the first one stays for later frames.
    if (filter_.colorTintImage().isNull() && !tint.isNull()) {
      const double scale = std::min(width / tint.extent().width(), height / tint.extent().height());
      filter_.setColorTintImage(tint.scaled(scale, scale));
    }
    image = filter_.filterCIImage(image);
  }
  image = instruction->watermark().over(image);
  if (image.isNull()) clearPixelBuffer(*output);
  waitUntilApplicationActive();
  platform::image::ImageContext::render(image, *output, QRectF(0, 0, width, height));
  return output;
}
