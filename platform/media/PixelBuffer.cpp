/*
 * Lays out one video frame in a single memory block and hands out its addresses under lock counts.
 * The constructor works out row lengths and plane offsets; create checks the size before that and
 * allocates up to the end of the last plane afterwards. Locks are counts per mode and do not
 * exclude one another: the mutex protects the counts, not the pixels, so threads that share a
 * frame must agree on who writes.
 */
#include "platform/media/PixelBuffer.h"

#include <cstring>
#include <new>

namespace platform::media {

namespace {
// Rounds up to whole multiples of the alignment: 100 pixels of 4 bytes need 400 bytes and get 448,
// while 16 pixels fill exactly 64.
std::size_t alignedRowLength(int width, int bytesPerPixel) {
  const std::size_t bytes = static_cast<std::size_t>(width) * bytesPerPixel;
  return (bytes + PixelBuffer::rowAlignment - 1) / PixelBuffer::rowAlignment * PixelBuffer::rowAlignment;
}
}  // namespace

PixelBuffer::ScopedLock::ScopedLock(PixelBuffer& buffer, LockMode mode) : buffer_(buffer), mode_(mode) {
  buffer_.lock(mode_);
}

PixelBuffer::ScopedLock::~ScopedLock() { buffer_.unlock(mode_); }

// Memory from the aligned form of new must go back through the aligned form of delete with the
// same alignment.
void PixelBuffer::AlignedDelete::operator()(std::uint8_t* data) const {
  ::operator delete[](data, std::align_val_t(rowAlignment));
}

PixelBuffer::PixelBuffer(QSize size, PixelFormat format) : size_(size), format_(format) {
  if (format == PixelFormat::YCbCr420BiPlanarVideoRange) {
    // Odd sides round up so the last column and row keep their chroma: 5 by 3 gives 3 by 2.
    const QSize chroma((size.width() + 1) / 2, (size.height() + 1) / 2);
    planes_[0] = Plane{size, alignedRowLength(size.width(), 1), 0};
    planes_[1] = Plane{chroma, alignedRowLength(chroma.width(), 2), planes_[0].bytesPerRow * size.height()};
  } else {
    planes_[0] = Plane{size, alignedRowLength(size.width(), 4), 0};
  }
}

PixelBuffer::~PixelBuffer() = default;

std::shared_ptr<PixelBuffer> PixelBuffer::create(QSize size, PixelFormat format) {
  if (size.width() < 1 || size.height() < 1 || size.width() > maximumSide || size.height() > maximumSide) {
    return nullptr;
  }
  std::shared_ptr<PixelBuffer> buffer(new PixelBuffer(size, format));
  // The last plane's end is the total size: for 5 by 3 in two planes, chroma starts at 192 and
  // adds two rows of 64, 320 bytes in all.
  const Plane& last = buffer->planes_[buffer->planeCount() - 1];
  const std::size_t length = last.offset + last.bytesPerRow * last.size.height();
  try {
    buffer->memory_.reset(static_cast<std::uint8_t*>(::operator new[](length, std::align_val_t(rowAlignment))));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  std::memset(buffer->memory_.get(), 0, length);
  return buffer;
}

int PixelBuffer::planeCount() const { return format_ == PixelFormat::YCbCr420BiPlanarVideoRange ? 2 : 1; }

bool PixelBuffer::isPlane(int plane) const { return plane >= 0 && plane < planeCount(); }

int PixelBuffer::widthOfPlane(int plane) const { return isPlane(plane) ? planes_[plane].size.width() : 0; }

int PixelBuffer::heightOfPlane(int plane) const { return isPlane(plane) ? planes_[plane].size.height() : 0; }

std::size_t PixelBuffer::bytesPerRow(int plane) const { return isPlane(plane) ? planes_[plane].bytesPerRow : 0; }

void PixelBuffer::lock(LockMode mode) {
  std::lock_guard guard(lockMutex_);
  ++(mode == LockMode::ReadOnly ? readOnlyLocks_ : readWriteLocks_);
}

bool PixelBuffer::unlock(LockMode mode) {
  std::lock_guard guard(lockMutex_);
  int& count = mode == LockMode::ReadOnly ? readOnlyLocks_ : readWriteLocks_;
  if (count == 0) return false;
  --count;
  return true;
}

std::uint8_t* PixelBuffer::baseAddress(int plane) {
  std::lock_guard guard(lockMutex_);
  if (readWriteLocks_ == 0 || !isPlane(plane)) return nullptr;
  return memory_.get() + planes_[plane].offset;
}

const std::uint8_t* PixelBuffer::constBaseAddress(int plane) const {
  std::lock_guard guard(lockMutex_);
  if (readOnlyLocks_ + readWriteLocks_ == 0 || !isPlane(plane)) return nullptr;
  return memory_.get() + planes_[plane].offset;
}

}  // namespace platform::media
