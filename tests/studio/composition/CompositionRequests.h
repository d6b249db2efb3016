/*
 * Helpers that run a compositor without a player or an export around it. A render context is built
 * and announced to the compositor first, then requests carrying source frames keyed by track ID
 * are started, and each hands its result back through a future. The pixel helpers make the source
 * frames and read single colours from the composed ones.
 */
#pragma once

// Drives a compositor the way a reader does: one render context per composition,
// one request per output frame, waiting for each to finish.

#include "platform/media/AsynchronousVideoCompositionRequest.h"
#include "platform/media/VideoCompositing.h"
#include "platform/media/VideoComposition.h"
#include "platform/media/VideoCompositionRenderContext.h"

#include <QColor>

#include <future>
#include <map>
#include <memory>

namespace testsupport {

using Request = platform::media::AsynchronousVideoCompositionRequest;
using Frames = std::map<int, std::shared_ptr<platform::media::PixelBuffer>>;

// The composition holds just this instruction, and its buffers use the pixel format the compositor
// asks for. The compositor is told of the context before it is returned, so requests may follow at
// once.
inline std::shared_ptr<platform::media::VideoCompositionRenderContext> renderContextFor(
    platform::media::VideoCompositing& compositor,
    const std::shared_ptr<platform::media::VideoCompositionInstruction>& instruction, QSize renderSize) {
  auto composition = std::make_shared<platform::media::VideoComposition>();
  composition->renderSize = renderSize;
  composition->instructions = {instruction};
  auto context = platform::media::VideoCompositionRenderContext::create(
      composition, compositor.requiredPixelBufferAttributesForRenderContext().pixelFormat);
  compositor.renderContextChanged(context);
  return context;
}

// Starts one request; the future holds its result.
inline std::future<Request::Result> startRequest(
    platform::media::VideoCompositing& compositor,
    const std::shared_ptr<platform::media::VideoCompositionRenderContext>& context,
    const std::shared_ptr<platform::media::VideoCompositionInstruction>& instruction,
    const platform::media::MediaTime& time, Frames frames) {
  // A std::promise cannot be copied, so it is shared to keep the callback copyable. The callback
  // also keeps it alive until the request finishes, which may be after this function has returned.
  auto promise = std::make_shared<std::promise<Request::Result>>();
  auto future = promise->get_future();
  compositor.startVideoCompositionRequest(
      std::make_shared<Request>(context, time, instruction, std::move(frames),
                                [promise](Request::Result result) { promise->set_value(result); }));
  return future;
}

// The composed frame of one request in a fresh render context; null unless composed.
inline std::shared_ptr<platform::media::PixelBuffer> compose(
    platform::media::VideoCompositing& compositor,
    const std::shared_ptr<platform::media::VideoCompositionInstruction>& instruction, QSize renderSize,
    const platform::media::MediaTime& time, Frames frames) {
  const auto context = renderContextFor(compositor, instruction, renderSize);
  // get() blocks without a time limit until the compositor finishes the request.
  return startRequest(compositor, context, instruction, time, std::move(frames)).get().frame;
}

// A BGRA frame drawn pixel by pixel.
inline std::shared_ptr<platform::media::PixelBuffer> bgraFrame(QSize size,
                                                               const std::function<QColor(int x, int y)>& colour) {
  using platform::media::PixelBuffer;
  auto buffer = PixelBuffer::create(size, platform::media::PixelFormat::BGRA32);
  PixelBuffer::ScopedLock lock(*buffer, PixelBuffer::LockMode::ReadWrite);
  for (int y = 0; y < size.height(); ++y) {
    // Rows are found by bytesPerRow, since a row may be padded beyond width times 4 bytes. A QRgb
    // is 0xAARRGGBB, which lies in little-endian memory as B, G, R, A.
    auto* row = reinterpret_cast<QRgb*>(buffer->baseAddress() + y * buffer->bytesPerRow());
    for (int x = 0; x < size.width(); ++x) row[x] = colour(x, y).rgba();
  }
  return buffer;
}

// Counts x and y from the top-left corner. The buffer must hold 32-bit BGRA pixels and the point
// must lie inside it, as neither is checked.
inline QColor colourAt(platform::media::PixelBuffer& buffer, int x, int y) {
  using platform::media::PixelBuffer;
  PixelBuffer::ScopedLock lock(buffer, PixelBuffer::LockMode::ReadOnly);
  const auto* row = reinterpret_cast<const QRgb*>(buffer.constBaseAddress() + y * buffer.bytesPerRow());
  return QColor::fromRgba(row[x]);
}

}  // namespace testsupport
