/*
 * Answers each composition request with one NV12 frame: the first track's picture copied or scaled
 * over the whole output, or black when that track has none. startVideoCompositionRequest takes an
 * output buffer, lets fillBlack or scale write it, and ends the request on each path, with the
 * frame or with an error. Requests share one swscale context, kept from frame to frame and guarded
 * by scalerMutex_.
 */
#include "platform/media/ScalingVideoCompositor.h"

#include "platform/media/AsynchronousVideoCompositionRequest.h"
#include "platform/media/MediaError.h"
#include "platform/media/VideoCompositionRenderContext.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace platform::media {

namespace {

// Video-range luma starts at 16, so 0 would lie below black; chroma is neutral at 128.
constexpr std::uint8_t videoBlack = 16;
constexpr std::uint8_t noColour = 128;

// Plane 0 is luma and plane 1 interleaved chroma, so the buffer may have at most these two planes.
// Row padding is filled too.
void fillBlack(PixelBuffer& output) {
  PixelBuffer::ScopedLock lock(output, PixelBuffer::LockMode::ReadWrite);
  const std::uint8_t values[] = {videoBlack, noColour};
  for (int plane = 0; plane < output.planeCount(); ++plane) {
    std::memset(output.baseAddress(plane), values[plane], output.bytesPerRow(plane) * output.heightOfPlane(plane));
  }
}

}  // namespace

ScalingVideoCompositor::~ScalingVideoCompositor() { sws_freeContext(scaler_); }

SourceFrameSize ScalingVideoCompositor::sourceFrameSize(const VideoCompositionInstruction&, int, QSize storedSize,
                                                        QSize renderSize) const {
  if (VideoFrameDecoder::fittedSize(storedSize, renderSize) != renderSize) return {};
  return {renderSize, VideoFrameDecoder::Fitting::ExactBicubic};
}

void ScalingVideoCompositor::startVideoCompositionRequest(
    std::shared_ptr<AsynchronousVideoCompositionRequest> request) {
  auto output = request->renderContext().newPixelBuffer();
  if (!output) {
    request->finishWithError(
        mediaError(MediaErrorCode::CompositionFailed, QStringLiteral("Out of memory for a composed frame.")));
    return;
  }
  const std::vector<int> tracks = request->sourceTrackIDs();
  const auto source = tracks.empty() ? nullptr : request->sourceFrameByTrackID(tracks.front());
  if (!source) {
    fillBlack(*output);
  } else if (!scale(*source, *output)) {
    request->finishWithError(
        mediaError(MediaErrorCode::CompositionFailed, QStringLiteral("Cannot scale a frame of the video.")));
    return;
  }
  request->finishWithComposedVideoFrame(std::move(output));
}

bool ScalingVideoCompositor::scale(PixelBuffer& source, PixelBuffer& output) {
  PixelBuffer::ScopedLock sourceLock(source, PixelBuffer::LockMode::ReadOnly);
  PixelBuffer::ScopedLock outputLock(output, PixelBuffer::LockMode::ReadWrite);
  // FFmpeg takes four planes here; NV12 fills two and the rest stay null.
  const std::uint8_t* from[] = {source.constBaseAddress(0), source.constBaseAddress(1), nullptr, nullptr};
  const int fromStrides[] = {static_cast<int>(source.bytesPerRow(0)), static_cast<int>(source.bytesPerRow(1)), 0, 0};
  std::uint8_t* to[] = {output.baseAddress(0), output.baseAddress(1), nullptr, nullptr};
  int toStrides[] = {static_cast<int>(output.bytesPerRow(0)), static_cast<int>(output.bytesPerRow(1)), 0, 0};
  // Equal sizes need no resampling, so the planes are copied without taking the scaler's lock.
  if (source.size() == output.size()) {
    av_image_copy(to, toStrides, from, fromStrides, AV_PIX_FMT_NV12, source.width(), source.height());
  } else {
    // sws_getCachedContext may free the old context and return another when a size changes, so the
    // lock must also cover sws_scale, or a second request could free the context in use.
    std::lock_guard guard(scalerMutex_);
    scaler_ = sws_getCachedContext(scaler_, source.width(), source.height(), AV_PIX_FMT_NV12, output.width(),
                                   output.height(), AV_PIX_FMT_NV12, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler_) return false;
    sws_scale(scaler_, from, fromStrides, 0, source.height(), to, toStrides);
  }
  // The decoder reads a picture of unknown matrix as BT.601; the output says so, or
  // the writer's BT.709 default would shift its colours.
  ColorAttachments colours = source.colorAttachments();
  if (colours.yCbCrMatrix.isEmpty()) colours.yCbCrMatrix = QStringLiteral("smpte170m");
  output.setColorAttachments(colours);
  return true;
}

}  // namespace platform::media
