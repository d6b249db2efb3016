#include "platform/media/PixelBufferPool.h"

#include <algorithm>

namespace platform::media {

std::shared_ptr<PixelBufferPool> PixelBufferPool::create(QSize size, PixelFormat format) {
  if (size.width() < 1 || size.height() < 1 || size.width() > PixelBuffer::maximumSide ||
      size.height() > PixelBuffer::maximumSide) {
    return nullptr;
  }
  return std::shared_ptr<PixelBufferPool>(new PixelBufferPool(size, format));
}

std::shared_ptr<PixelBuffer> PixelBufferPool::createPixelBuffer() {
  std::lock_guard guard(mutex_);
  // Only the pool hands out copies, under this lock, so a count of one cannot rise behind our back.
  const auto free = std::find_if(buffers_.begin(), buffers_.end(),
                                 [](const std::shared_ptr<PixelBuffer>& buffer) { return buffer.use_count() == 1; });
  if (free != buffers_.end()) return *free;
  auto buffer = PixelBuffer::create(size_, format_);
  if (buffer) buffers_.push_back(buffer);
  return buffer;
}

int PixelBufferPool::bufferCount() const {
  std::lock_guard guard(mutex_);
  return static_cast<int>(buffers_.size());
}

}  // namespace platform::media
