#include "platform/image/ImageContext.h"

#include "platform/media/PixelBuffer.h"

#include <opencv2/imgproc.hpp>

using platform::media::PixelBuffer;
using platform::media::PixelFormat;

namespace platform::image {

namespace {

cv::Mat plane(PixelBuffer& frame, int index, int type, std::uint8_t* base) {
  return cv::Mat(frame.heightOfPlane(index), frame.widthOfPlane(index), type, base, frame.bytesPerRow(index));
}

// The matrix grown to even sides by repeating its last column and row, as 4:2:0 needs.
cv::Mat evenSides(const cv::Mat& matrix, int evenWidth, int evenHeight) {
  if (matrix.cols == evenWidth && matrix.rows == evenHeight) return matrix;
  cv::Mat grown;
  cv::copyMakeBorder(matrix, grown, 0, evenHeight - matrix.rows, 0, evenWidth - matrix.cols, cv::BORDER_REPLICATE);
  return grown;
}

// The frame's 4:2:0 planes as premultiplied ARGB32 (opaque).
QImage bitmapOfBiPlanar(PixelBuffer& frame) {
  PixelBuffer::ScopedLock lock(frame, PixelBuffer::LockMode::ReadOnly);
  auto* luma = const_cast<std::uint8_t*>(frame.constBaseAddress(0));
  auto* chroma = const_cast<std::uint8_t*>(frame.constBaseAddress(1));
  // Odd sides: the last chroma column and row cover one luma pixel only.
  const int evenWidth = frame.widthOfPlane(1) * 2, evenHeight = frame.heightOfPlane(1) * 2;
  const cv::Mat lumaPlane = evenSides(plane(frame, 0, CV_8UC1, luma), evenWidth, evenHeight);
  QImage bitmap(evenWidth, evenHeight, QImage::Format_ARGB32_Premultiplied);
  cv::Mat bgra(evenHeight, evenWidth, CV_8UC4, bitmap.bits(), bitmap.bytesPerLine());
  cv::cvtColorTwoPlane(lumaPlane, plane(frame, 1, CV_8UC2, chroma), bgra, cv::COLOR_YUV2BGRA_NV12);
  // Every camera and preview frame passes here: copy only to drop the padding of odd sides.
  if (bitmap.size() == frame.size()) return bitmap;
  return bitmap.copy(0, 0, frame.width(), frame.height());
}

// Writes an opaque picture of the frame's size into its 4:2:0 planes.
void writeBiPlanar(const QImage& bitmap, PixelBuffer& frame) {
  const int evenWidth = frame.widthOfPlane(1) * 2, evenHeight = frame.heightOfPlane(1) * 2;
  const cv::Mat bgra = evenSides(
      cv::Mat(bitmap.height(), bitmap.width(), CV_8UC4, const_cast<uchar*>(bitmap.constBits()), bitmap.bytesPerLine()),
      evenWidth, evenHeight);
  cv::Mat planar;
  cv::cvtColor(bgra, planar, cv::COLOR_BGRA2YUV_I420);
  PixelBuffer::ScopedLock lock(frame, PixelBuffer::LockMode::ReadWrite);
  cv::Mat luma = plane(frame, 0, CV_8UC1, frame.baseAddress(0));
  planar.rowRange(0, evenHeight)(cv::Rect(0, 0, frame.width(), frame.height())).copyTo(luma);
  // I420 keeps the two chroma planes one after the other, each a quarter of the luma size.
  const int chromaWidth = evenWidth / 2, chromaHeight = evenHeight / 2;
  const cv::Mat cb(chromaHeight, chromaWidth, CV_8UC1, planar.ptr(evenHeight));
  const cv::Mat cr(chromaHeight, chromaWidth, CV_8UC1, planar.ptr(evenHeight) + chromaWidth * chromaHeight);
  cv::Mat chroma = plane(frame, 1, CV_8UC2, frame.baseAddress(1));
  cv::merge(std::vector<cv::Mat>{cb, cr}, chroma);
}

}  // namespace

LazyImage ImageContext::imageWithPixelBuffer(PixelBuffer& frame) {
  switch (frame.pixelFormat()) {
    case PixelFormat::YCbCr420BiPlanarVideoRange:
      return LazyImage::withBitmap(bitmapOfBiPlanar(frame));
    case PixelFormat::BGRA32: {
      PixelBuffer::ScopedLock lock(frame, PixelBuffer::LockMode::ReadOnly);
      const QImage view(frame.constBaseAddress(), frame.width(), frame.height(), qsizetype(frame.bytesPerRow()),
                        QImage::Format_ARGB32_Premultiplied);
      return LazyImage::withBitmap(view.copy());
    }
    default:
      return {};
  }
}

LazyImage ImageContext::imageSharingPixelBuffer(std::shared_ptr<PixelBuffer> frame) {
  if (!frame) return {};
  if (frame->pixelFormat() != PixelFormat::BGRA32) return imageWithPixelBuffer(*frame);
  frame->lock(PixelBuffer::LockMode::ReadOnly);
  const std::uint8_t* pixels = frame->constBaseAddress();
  const int width = frame->width(), height = frame->height();
  const auto bytesPerRow = qsizetype(frame->bytesPerRow());
  // The bitmap's last copy lets the frame go; the holder lives on the heap until then.
  auto* holder = new std::shared_ptr<PixelBuffer>(std::move(frame));
  const QImage view(
      pixels, width, height, bytesPerRow, QImage::Format_ARGB32_Premultiplied,
      [](void* held) {
        auto* buffer = static_cast<std::shared_ptr<PixelBuffer>*>(held);
        (*buffer)->unlock(PixelBuffer::LockMode::ReadOnly);
        delete buffer;
      },
      holder);
  return LazyImage::withBitmap(view);
}

void ImageContext::render(const LazyImage& image, PixelBuffer& frame, const QRectF& bounds) {
  switch (frame.pixelFormat()) {
    case PixelFormat::YCbCr420BiPlanarVideoRange: {
      const bool coversFrame = image.extent().contains(bounds);
      QImage bitmap = coversFrame ? QImage(frame.size(), QImage::Format_ARGB32_Premultiplied) : bitmapOfBiPlanar(frame);
      image.render(bitmap, bounds);
      writeBiPlanar(bitmap, frame);
      return;
    }
    case PixelFormat::BGRA32: {
      PixelBuffer::ScopedLock lock(frame, PixelBuffer::LockMode::ReadWrite);
      QImage view(frame.baseAddress(), frame.width(), frame.height(), qsizetype(frame.bytesPerRow()),
                  QImage::Format_ARGB32_Premultiplied);
      image.render(view, bounds);
      return;
    }
    default:
      return;
  }
}

}  // namespace platform::image
