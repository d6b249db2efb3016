#pragma once

#include "platform/media/PixelBuffer.h"

#include <QPointF>
#include <QSizeF>

#include <memory>

// Copies a crop of one bi-planar 4:2:0 buffer (NV12, video range) into a rectangle
// of another, plane by plane and without any colour conversion: the luma plane
// into the output's luma plane, the interleaved chroma plane into the output's
// chroma plane at half resolution. Sampling is bilinear with the edges clamped.
// The fast path of the rectangular grid merge and the preview compositors.
// Not thread-safe: one renderer serves one compositor on the rendering queue.
class SBYuvRenderer {
 public:
  // Texture coordinates (0 to 1, v counted from the buffer's first row) of the
  // crop's start corner and end corner; not an origin and a size.
  struct TextureCrop {
    float uStart = 0;
    float vStart = 0;
    float uEnd = 1;
    float vEnd = 1;
  };

  // The output of the next draws; null detaches. Call once per frame before drawing.
  void attachedPixelBuffer(std::shared_ptr<platform::media::PixelBuffer> output);

  // Draws `crop` of `source`, turned as `orientation` says, into the rectangle at
  // `viewPosition` with `viewSize` in output pixels (rows counted from the first
  // row; the luma rectangle truncates each number, the chroma rectangle each half).
  // `clearScreen` first whitens the whole output. Does nothing without a source, an
  // attached output, or when either buffer is not NV12.
  void renderPixelBuffer(const platform::media::PixelBuffer* source, const TextureCrop& crop, int orientation,
                         QPointF viewPosition, QSizeF viewSize, bool clearScreen);

  // The size, in output pixels and the source's own axes, at which renderPixelBuffer
  // draws the whole source when it draws `crop` of it, turned by `orientation`, at
  // `viewSize`: a source of that size is drawn pixel for pixel. Empty for an empty crop.
  static QSizeF drawnSourceSize(const TextureCrop& crop, int orientation, QSizeF viewSize);

  // Paints the rectangle that renderPixelBuffer would fill at `viewPosition` with
  // `viewSize` video-range black. Does nothing without an attached bi-planar output.
  void renderBlack(QPointF viewPosition, QSizeF viewSize);

  // 1 gives -pi/2, 2 gives +pi/2, 3 gives pi, any other value 0.
  static double rotateTextureAngleForOrientation(int orientation);
  // Turns the points in place about (0.5, 0.5) by the orientation's angle; quarter
  // turns are exact.
  static void rotateTextureCoord(QPointF* points, int count, int orientation);

 private:
  std::shared_ptr<platform::media::PixelBuffer> output_;
};
