/*
 * Answers a render request with the frame of its last source track, scaled up when it is too
 * small, or with black when there is none. The first picture shown also fixes the format told to
 * the camera view, and source pictures then go on to it with their time. The kept first buffer
 * doubles as the mark that the format has been dealt with.
 */
#include "studio/preview/SBVideoPreviewCompositor.h"

#include "platform/media/VideoFormatDescription.h"
#include "studio/preview/SBVideoPreviewCompositionInstruction.h"
#include "studio/preview/SBVideoPreviewFrameReceiver.h"

#include <cstring>

using platform::media::MediaTime;
using platform::media::PixelBuffer;
using platform::media::PixelBufferAttributes;
using platform::media::PixelFormat;

namespace {

constexpr int upright = 4;
constexpr SBYuvRenderer::TextureCrop wholeFrame{0, 0, 1, 1};

void fillBlack(PixelBuffer& buffer) {
  PixelBuffer::ScopedLock lock(buffer, PixelBuffer::LockMode::ReadWrite);
  // In 4:2:0 video range, luma 16 with both chroma channels at 128 is black; zeros would show as
  // green. Whole rows are filled, padding included.
  std::memset(buffer.baseAddress(0), 16, buffer.bytesPerRow(0) * buffer.heightOfPlane(0));
  std::memset(buffer.baseAddress(1), 128, buffer.bytesPerRow(1) * buffer.heightOfPlane(1));
}

}  // namespace

PixelBufferAttributes SBVideoPreviewCompositor::sourcePixelBufferAttributes() const {
  return {PixelFormat::YCbCr420BiPlanarVideoRange};
}

PixelBufferAttributes SBVideoPreviewCompositor::requiredPixelBufferAttributesForRenderContext() const {
  return {PixelFormat::YCbCr420BiPlanarVideoRange};
}

bool SBVideoPreviewCompositor::isLastRecordedFrame(const Request& request) {
  // The composition time is compared with the length, so the range is taken to start at zero. For
  // 10 s, a request at 9.995 s is a last frame and one at 9.99 s is not.
  const MediaTime end = request.videoCompositionInstruction()->timeRange().duration;
  return request.compositionTime() + MediaTime(1, 120) >= end;
}

std::shared_ptr<PixelBuffer> SBVideoPreviewCompositor::newRenderedPixelBufferForRequest(Request& request,
                                                                                        platform::foundation::Error&) {
  auto* instruction = dynamic_cast<SBVideoPreviewCompositionInstruction*>(request.videoCompositionInstruction().get());
  const std::vector<int> trackIDs = request.sourceTrackIDs();
  const std::shared_ptr<PixelBuffer> source =
      trackIDs.empty() ? nullptr : request.sourceFrameByTrackID(trackIDs.back());
  const QSize size = request.renderContext().size();

  std::shared_ptr<PixelBuffer> shown = source;
  // One side too small is enough: a 1280 x 600 frame for a render size of 1280 x 720 is redrawn to
  // fill it.
  if (!source || source->width() < size.width() || source->height() < size.height()) {
    // A smaller project video is scaled up on every frame, so it keeps playing.
    shown = request.renderContext().newPixelBuffer();
    if (!shown) return nullptr;
    if (source) {
      yuvRenderer().attachedPixelBuffer(shown);
      yuvRenderer().renderPixelBuffer(source.get(), wholeFrame, upright, {0, 0}, QSizeF(size), false);
      yuvRenderer().attachedPixelBuffer(nullptr);
    } else {
      fillBlack(*shown);
    }
  }

  const std::shared_ptr<SBVideoPreviewFrameReceiver> camera = instruction ? instruction->camera() : nullptr;
  if (!firstFrameBufferRef_) {
    firstFrameBufferRef_ = shown;
    if (camera) camera->setRecordedFormat(platform::media::VideoFormatDescription::withPixelBuffer(*shown));
  }
  // Black filler is not handed on, since there is no source picture behind it.
  if (camera && source && handsFramesToCamera()) {
    camera->addVideoPreviewPixelBuffer(shown, request.compositionTime(), false, isLastRecordedFrame(request));
  }
  return shown;
}
