#pragma once

#include "platform/media/PixelBuffer.h"

#include <QSize>

namespace platform::media {

// What a stream of video frames looks like: their pixel format and size in pixels.
struct VideoFormatDescription {
  PixelFormat pixelFormat = PixelFormat::BGRA32;
  QSize dimensions;

  static VideoFormatDescription withPixelBuffer(const PixelBuffer& buffer) {
    return {buffer.pixelFormat(), buffer.size()};
  }
  bool operator==(const VideoFormatDescription&) const = default;
};

}  // namespace platform::media
