/*
 * Checks that a pool reuses a buffer only after its last holder lets go, that reuse leaves the
 * pixels as they were, and that buffers stay usable once the pool is gone. A size with a zero side
 * yields no pool.
 */
#include "platform/media/PixelBufferPool.h"

#include <gtest/gtest.h>

using namespace platform::media;

TEST(PixelBufferPoolTest, ABufferReturnsToThePoolOnlyOnceNobodyHoldsIt) {
  const auto pool = PixelBufferPool::create({64, 32}, PixelFormat::YCbCr420BiPlanarVideoRange);
  ASSERT_TRUE(pool);
  auto first = pool->createPixelBuffer();
  auto second = pool->createPixelBuffer();
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second) << "a held buffer is never handed out twice";
  EXPECT_EQ(first->size(), QSize(64, 32));
  EXPECT_EQ(first->pixelFormat(), PixelFormat::YCbCr420BiPlanarVideoRange);

  {
    PixelBuffer::ScopedLock lock(*first, PixelBuffer::LockMode::ReadWrite);
    first->baseAddress(0)[0] = 200;
  }
  // Kept only to compare addresses, since `first` is about to be released. With `second` still
  // held, the released buffer is the one free to come back, and the count stays at 2.
  PixelBuffer* const recycled = first.get();
  first.reset();
  const auto again = pool->createPixelBuffer();
  EXPECT_EQ(again.get(), recycled);
  EXPECT_EQ(pool->bufferCount(), 2);
  PixelBuffer::ScopedLock lock(*again, PixelBuffer::LockMode::ReadOnly);
  EXPECT_EQ(again->constBaseAddress(0)[0], 200) << "a recycled buffer keeps its last picture: users clear it";
}

TEST(PixelBufferPoolTest, ABufferOutlivesItsPool) {
  auto pool = PixelBufferPool::create({8, 8}, PixelFormat::BGRA32);
  const auto buffer = pool->createPixelBuffer();
  pool.reset();
  PixelBuffer::ScopedLock lock(*buffer, PixelBuffer::LockMode::ReadWrite);
  EXPECT_TRUE(buffer->baseAddress());
  EXPECT_FALSE(PixelBufferPool::create({0, 8}, PixelFormat::BGRA32));
}
