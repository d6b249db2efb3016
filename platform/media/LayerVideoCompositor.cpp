/*
 * Composes one frame per request: takes a buffer from the request's render context, paints the
 * layers' source frames into it and hands it back through the request. Each way out of the method
 * finishes the request once, with the frame or an error. The images wrap the buffers' memory
 * without copying it, so each buffer must stay locked while it is painted or read.
 */
#include "platform/media/LayerVideoCompositor.h"

#include "platform/media/AsynchronousVideoCompositionRequest.h"
#include "platform/media/MediaError.h"

#include <QImage>
#include <QPainter>

#include <vector>

namespace platform::media {

void LayerVideoCompositor::startVideoCompositionRequest(std::shared_ptr<AsynchronousVideoCompositionRequest> request) {
  // The cast gives null for any other kind of instruction, which fails the request below.
  const auto* instruction =
      dynamic_cast<const LayerVideoCompositionInstruction*>(request->videoCompositionInstruction().get());
  auto output = request->renderContext().newPixelBuffer();
  if (!instruction || !output) {
    request->finishWithError(mediaError(MediaErrorCode::CompositionFailed,
                                        instruction
                                            ? QStringLiteral("Out of memory for a composed frame.")
                                            : QStringLiteral("The built-in compositor needs layer instructions.")));
    return;
  }
  {
    // The block ends before the request is finished: the painter goes first, then the canvas, then
    // the lock, so the frame is handed on complete and unlocked.
    PixelBuffer::ScopedLock lock(*output, PixelBuffer::LockMode::ReadWrite);
    // BGRA in memory is Qt's premultiplied 32-bit ARGB on a little-endian machine.
    QImage canvas(output->baseAddress(), output->width(), output->height(),
                  static_cast<qsizetype>(output->bytesPerRow()), QImage::Format_ARGB32_Premultiplied);
    // What no layer covers stays opaque black.
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Reverse iterators, not a reversed view: clang 14 cannot compile that view with this standard library.
    const std::vector<VideoCompositionLayerInstruction>& layers = instruction->layerInstructions();
    // Layers A, B, C are painted C, B, A, which leaves A on top.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
      const VideoCompositionLayerInstruction& layer = *it;
      const auto source = request->sourceFrameByTrackID(layer.trackID);
      // A layer whose track has no frame here is left out; the others are still drawn.
      if (!source) continue;
      PixelBuffer::ScopedLock sourceLock(*source, PixelBuffer::LockMode::ReadOnly);
      const QImage frame(source->constBaseAddress(), source->width(), source->height(),
                         static_cast<qsizetype>(source->bytesPerRow()), QImage::Format_ARGB32_Premultiplied);
      // Replaces the previous layer's transform instead of adding to it, so each layer is placed
      // from the canvas origin.
      painter.setTransform(layer.transform);
      painter.drawImage(0, 0, frame);
    }
  }
  request->finishWithComposedVideoFrame(std::move(output));
}

}  // namespace platform::media
