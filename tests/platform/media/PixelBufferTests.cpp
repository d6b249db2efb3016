/*
 * Checks a pixel buffer's plane geometry, memory layout, size limits and locking. The cases build
 * buffers through the create factory, which gives null when it refuses a size, and then read
 * sizes, row strides and plane addresses back. Addresses depend on lock state: a plane's address
 * is null until a lock is held, and a writable one needs a read-write lock. Locks are counted by
 * mode, so an unlock has to match a lock that is still held.
 */
#include "platform/media/PixelBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

using platform::media::PixelBuffer;
using platform::media::PixelFormat;
using LockMode = platform::media::PixelBuffer::LockMode;

TEST(PixelBufferTest, PlanesHaveTheFormatsGeometryWithRowsOn64ByteBoundaries) {
  struct Case {
    QSize size;
    PixelFormat format;
    QSize lumaOrPixels;
    std::size_t firstRow;
    QSize chroma;  // empty for packed formats
    std::size_t chromaRow;
  };
  // Strides are pixel bytes rounded up to 64. Sixteen 4-byte pixels fill exactly 64, while
  // seventeen need 68 and so take 128. Chroma halves both sides rounding up, so 7x5 gives 4x3, and
  // its two interleaved bytes per sample make 8 bytes, padded to 64.
  const Case cases[] = {
      {{10, 3}, PixelFormat::BGRA32, {10, 3}, 64, {}, 0},
      {{16, 1}, PixelFormat::BGRA32, {16, 1}, 64, {}, 0},
      {{17, 1}, PixelFormat::ARGB32, {17, 1}, 128, {}, 0},
      {{1920, 1080}, PixelFormat::ARGB32, {1920, 1080}, 7680, {}, 0},
      {{7, 5}, PixelFormat::YCbCr420BiPlanarVideoRange, {7, 5}, 64, {4, 3}, 64},
      {{1920, 1080}, PixelFormat::YCbCr420BiPlanarVideoRange, {1920, 1080}, 1920, {960, 540}, 1920},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
    const auto buffer = PixelBuffer::create(c.size, c.format);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->size(), c.size);
    EXPECT_EQ(buffer->planeCount(), c.chroma.isEmpty() ? 1 : 2);
    EXPECT_EQ(QSize(buffer->widthOfPlane(0), buffer->heightOfPlane(0)), c.lumaOrPixels);
    EXPECT_EQ(buffer->bytesPerRow(0), c.firstRow);
    // A packed buffer is asked for plane 1 as well: an absent plane must answer 0x0 with a stride
    // of 0.
    EXPECT_EQ(QSize(buffer->widthOfPlane(1), buffer->heightOfPlane(1)), c.chroma.isEmpty() ? QSize(0, 0) : c.chroma);
    EXPECT_EQ(buffer->bytesPerRow(1), c.chromaRow);
  }
}

TEST(PixelBufferTest, PlanesStartZeroedAlignedAndApart) {
  // An odd size leaves padding in both planes: luma rows use 33 of 64 bytes, and chroma rows use
  // 17 pairs, 34 of 64.
  const auto buffer = PixelBuffer::create({33, 9}, PixelFormat::YCbCr420BiPlanarVideoRange);
  ASSERT_NE(buffer, nullptr);
  PixelBuffer::ScopedLock lock(*buffer, LockMode::ReadWrite);
  for (int plane = 0; plane < 2; ++plane) {
    const std::uint8_t* data = buffer->constBaseAddress(plane);
    const std::size_t length = buffer->bytesPerRow(plane) * buffer->heightOfPlane(plane);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % PixelBuffer::rowAlignment, 0u);
    for (std::size_t i = 0; i < length; ++i) ASSERT_EQ(data[i], 0) << "plane " << plane << " byte " << i;
  }
  // Filling every row of the luma plane, padding included, must leave the chroma plane alone.
  std::memset(buffer->baseAddress(0), 0xff, buffer->bytesPerRow(0) * buffer->heightOfPlane(0));
  const std::uint8_t* chroma = buffer->constBaseAddress(1);
  for (std::size_t i = 0; i < buffer->bytesPerRow(1) * buffer->heightOfPlane(1); ++i) ASSERT_EQ(chroma[i], 0);
}

TEST(PixelBufferTest, ImpossibleSizesMakeNoBuffer) {
  const QSize sizes[] = {
      {0, 10}, {10, 0}, {-4, 5}, {PixelBuffer::maximumSide + 1, 1}, {1, PixelBuffer::maximumSide + 1}};
  for (const QSize size : sizes) {
    EXPECT_EQ(PixelBuffer::create(size, PixelFormat::BGRA32), nullptr) << size.width() << "x" << size.height();
  }
  // The limit is inclusive: a side of exactly maximumSide works, and one more is refused above.
  EXPECT_NE(PixelBuffer::create({PixelBuffer::maximumSide, 1}, PixelFormat::BGRA32), nullptr);
}

TEST(PixelBufferTest, PixelsAreReachableOnlyUnderTheMatchingLock) {
  const auto buffer = PixelBuffer::create({4, 4}, PixelFormat::BGRA32);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->constBaseAddress(), nullptr);
  EXPECT_EQ(buffer->baseAddress(), nullptr);
  EXPECT_FALSE(buffer->unlock(LockMode::ReadOnly)) << "nothing to unlock";

  {
    PixelBuffer::ScopedLock reading(*buffer, LockMode::ReadOnly);
    EXPECT_NE(buffer->constBaseAddress(), nullptr);
    EXPECT_EQ(buffer->baseAddress(), nullptr) << "a read-only lock gives no writable address";
    EXPECT_EQ(buffer->constBaseAddress(1), nullptr) << "a packed buffer has one plane";
    EXPECT_FALSE(buffer->unlock(LockMode::ReadWrite)) << "a mode that is not held";
    EXPECT_NE(buffer->constBaseAddress(), nullptr) << "a refused unlock changes nothing";
  }
  EXPECT_EQ(buffer->constBaseAddress(), nullptr) << "the scoped lock let go";

  // Two locks need two unlocks. After the first unlock one lock remains, so the writable address
  // must still be there, and it goes with the second.
  buffer->lock(LockMode::ReadWrite);
  buffer->lock(LockMode::ReadWrite);
  EXPECT_TRUE(buffer->unlock(LockMode::ReadWrite));
  EXPECT_NE(buffer->baseAddress(), nullptr) << "locks nest";
  EXPECT_TRUE(buffer->unlock(LockMode::ReadWrite));
  EXPECT_EQ(buffer->baseAddress(), nullptr);
}
