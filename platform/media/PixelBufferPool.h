#pragma once

#include "platform/media/PixelBuffer.h"

#include <QSize>

#include <memory>
#include <mutex>
#include <vector>

namespace platform::media {

// Hands out pixel buffers of one size and format and takes them back for reuse
// once nobody holds them any more, so a stream of frames costs a few buffers
// rather than one per frame. A recycled buffer keeps whatever its last user
// drew: clear it when the picture does not cover every pixel. Thread-safe.
class PixelBufferPool {
 public:
  // Null when the size is not a valid buffer size.
  static std::shared_ptr<PixelBufferPool> create(QSize size, PixelFormat format);

  QSize size() const { return size_; }
  PixelFormat pixelFormat() const { return format_; }

  // A buffer nobody else holds, or a new one (zero-filled); null when memory runs out.
  std::shared_ptr<PixelBuffer> createPixelBuffer();
  // Buffers made so far, held or free: what the pool costs in memory.
  int bufferCount() const;

 private:
  PixelBufferPool(QSize size, PixelFormat format) : size_(size), format_(format) {}

  QSize size_;
  PixelFormat format_;
  mutable std::mutex mutex_;
  // A buffer is free when the pool's reference is the only one left.
  std::vector<std::shared_ptr<PixelBuffer>> buffers_;
};

}  // namespace platform::media
