#pragma once

#include "platform/media/MediaTime.h"

#include <memory>

namespace platform::media {
class PixelBuffer;
}

// One frame of the project preview, kept for compositing the take on the faster
// record path: the picture (shared) and its time on the preview timeline.
struct SBVideoFramePixelBuffer {
  std::shared_ptr<platform::media::PixelBuffer> pixelBuffer;
  platform::media::MediaTime presentationTime = platform::media::MediaTime::invalid();
};
