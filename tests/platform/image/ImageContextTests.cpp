/*
 * Renders lazily described images into pixel buffers and reads them back, covering colour
 * conversion, placement and the lifetime of shared frames. Direct access to a buffer's bytes
 * happens under a scoped lock. An image made from a buffer is either a copy, which later drawing
 * leaves alone, or shares the frame and keeps it out of its pool.
 */
#include "platform/image/ImageContext.h"

#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using platform::image::LazyImage;
using platform::media::PixelBuffer;
using platform::media::PixelFormat;
namespace ImageContext = platform::image::ImageContext;

namespace {

// Reads the first plane. Rows may be padded, so the offset uses bytesPerRow and not the width. The
// byte is copied out before the lock is released.
int lumaAt(PixelBuffer& frame, int x, int y) {
  PixelBuffer::ScopedLock lock(frame, PixelBuffer::LockMode::ReadOnly);
  return frame.constBaseAddress(0)[y * frame.bytesPerRow(0) + x];
}

}  // namespace

TEST(ImageContextTests, ConvertsColoursIntoAndOutOfVideoRangeFrames) {
  // Odd sides: the last chroma sample covers a single column and row.
  for (const QSize size : {QSize(8, 6), QSize(7, 5)}) {
    SCOPED_TRACE(size.width());
    // Chroma is stored at half size in both directions. For 7 by 5 that takes 4 by 3 samples, the
    // last of which covers only the pixel at (6, 4).
    const auto frame = PixelBuffer::create(size, PixelFormat::YCbCr420BiPlanarVideoRange);
    const QColor colours[] = {Qt::white, Qt::black, QColor(200, 40, 40), QColor(40, 180, 60)};
    for (const QColor& colour : colours) {
      const QRectF bounds(0, 0, size.width(), size.height());
      ImageContext::render(LazyImage::withColor(colour).cropped(bounds), *frame, bounds);
      const QImage back = ImageContext::imageWithPixelBuffer(*frame).renderedBitmap();
      ASSERT_EQ(back.size(), size);
      // The far corner is the pixel that depends on the last chroma sample, so rounding the chroma
      // size down would show here.
      const QColor read = back.pixelColor(size.width() - 1, size.height() - 1);
      // Video-range luma has 220 levels, 16 to 235, for 256 input levels, so a round trip cannot
      // be exact.
      EXPECT_NEAR(read.red(), colour.red(), 3) << colour.name().toStdString();
      EXPECT_NEAR(read.green(), colour.green(), 3);
      EXPECT_NEAR(read.blue(), colour.blue(), 3);
    }
    // For the 7 by 5 frame this rectangle reaches past the edges, and drawing has to stop at the
    // frame.
    ImageContext::render(LazyImage::withColor(Qt::white).cropped(QRectF(0, 0, 8, 8)), *frame, QRectF(0, 0, 8, 8));
    EXPECT_EQ(lumaAt(*frame, 0, 0), 235) << "white is luma 235 in video range";
  }
}

TEST(ImageContextTests, RendersOnlyWhereTheImageIsAndCopiesFramesOut) {
  const auto frame = PixelBuffer::create({4, 4}, PixelFormat::BGRA32);
  {
    PixelBuffer::ScopedLock lock(*frame, PixelBuffer::LockMode::ReadWrite);
    // All bytes at 255 make opaque white in BGRA.
    std::memset(frame->baseAddress(), 255, frame->bytesPerRow() * 4);
  }
  // Taken before the red square is drawn, so the last check can tell a copy from a view of the
  // frame.
  const LazyImage picture = ImageContext::imageWithPixelBuffer(*frame);
  // A red square over the bottom-left quarter: rows 2 and 3, columns 0 and 1.
  ImageContext::render(LazyImage::withColor(Qt::red).cropped(QRectF(0, 0, 2, 2)), *frame, QRectF(0, 0, 4, 4));
  const QImage after = ImageContext::imageWithPixelBuffer(*frame).renderedBitmap();
  EXPECT_EQ(after.pixelColor(0, 3), QColor(Qt::red));
  EXPECT_EQ(after.pixelColor(3, 0), QColor(Qt::white));
  EXPECT_EQ(picture.renderedBitmap().pixelColor(0, 3), QColor(Qt::white)) << "the earlier picture is a copy";
}

// A decoded frame shown without a copy stays out of its pool while any image of it
// lives, so the next decoded frame can never overwrite a picture still on its way out.
TEST(ImageContextTests, ASharedFrameReturnsToItsPoolOnlyWithTheLastImageOfIt) {
  const auto pool = platform::media::PixelBufferPool::create({4, 4}, PixelFormat::BGRA32);
  auto frame = pool->createPixelBuffer();
  {
    PixelBuffer::ScopedLock lock(*frame, PixelBuffer::LockMode::ReadWrite);
    std::memset(frame->baseAddress(), 255, frame->bytesPerRow() * 4);
  }
  // Only the address is kept, for comparison; ownership moves into the image on the next line.
  const PixelBuffer* shared = frame.get();
  // The unscaled image is a temporary, so after this statement the scaled one alone must keep the
  // frame in use. Its 4 by 4 pixels become 8 by 8, which makes (7, 7) the last one.
  std::optional<LazyImage> picture = ImageContext::imageSharingPixelBuffer(std::move(frame)).scaled(2, 2);
  const auto next = pool->createPixelBuffer();
  EXPECT_NE(next.get(), shared) << "handed out while an image still shows it";
  EXPECT_EQ(picture->renderedBitmap().pixelColor(7, 7), QColor(Qt::white));
  picture.reset();
  const auto again = pool->createPixelBuffer();
  // The buffer in next is still held, so the pool can only hand back the frame that the image has
  // just released.
  EXPECT_EQ(again.get(), shared);
  EXPECT_FALSE(again->unlock(PixelBuffer::LockMode::ReadOnly)) << "the image's read lock went with it";
}
