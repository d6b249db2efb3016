#pragma once

// Frames for compositor tests, drawn pixel by pixel straight into pixel buffers.

#include "platform/media/PixelBuffer.h"

#include <QColor>
#include <QSize>

#include <functional>
#include <memory>
#include <ostream>
#include <utility>

namespace testsupport {

struct YuvSample {
  int y, cb, cr;
  bool operator==(const YuvSample&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const YuvSample& s) {
    return out << "(" << s.y << ", " << s.cb << ", " << s.cr << ")";
  }
};

// A 4:2:0 frame whose luma comes from `sample` at each pixel and whose chroma comes
// from the top-left pixel of each 2 by 2 block.
inline std::shared_ptr<platform::media::PixelBuffer> yuvFrame(QSize size,
                                                              const std::function<YuvSample(int x, int y)>& sample) {
  using platform::media::PixelBuffer;
  auto buffer = PixelBuffer::create(size, platform::media::PixelFormat::YCbCr420BiPlanarVideoRange);
  PixelBuffer::ScopedLock lock(*buffer, PixelBuffer::LockMode::ReadWrite);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      const YuvSample s = sample(x, y);
      buffer->baseAddress(0)[y * buffer->bytesPerRow(0) + x] = std::uint8_t(s.y);
      if (x % 2 == 0 && y % 2 == 0) {
        std::uint8_t* chroma = buffer->baseAddress(1) + y / 2 * buffer->bytesPerRow(1) + x;
        chroma[0] = std::uint8_t(s.cb);
        chroma[1] = std::uint8_t(s.cr);
      }
    }
  }
  return buffer;
}

inline int lumaAt(platform::media::PixelBuffer& buffer, int x, int y) {
  platform::media::PixelBuffer::ScopedLock lock(buffer, platform::media::PixelBuffer::LockMode::ReadOnly);
  return buffer.constBaseAddress(0)[y * buffer.bytesPerRow(0) + x];
}

// Blue and red difference of the chroma sample at (x, y) of the half-size plane.
inline std::pair<int, int> chromaAt(platform::media::PixelBuffer& buffer, int x, int y) {
  platform::media::PixelBuffer::ScopedLock lock(buffer, platform::media::PixelBuffer::LockMode::ReadOnly);
  const std::uint8_t* chroma = buffer.constBaseAddress(1) + y * buffer.bytesPerRow(1) + 2 * x;
  return {chroma[0], chroma[1]};
}

inline YuvSample yuvAt(platform::media::PixelBuffer& buffer, int x, int y) {
  const auto [cb, cr] = chromaAt(buffer, x / 2, y / 2);
  return {lumaAt(buffer, x, y), cb, cr};
}

}  // namespace testsupport
