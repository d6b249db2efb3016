#pragma once

// What the render files of SBVocalyneRenderer share.

#include "studio/render/SBVocalyneRenderer.h"

#include <memory>

namespace platform::media {
class Asset;
}

// One audible clip: a file asset on its processed audio file, and its volume.
struct SBVocalyneRenderer::ClipAudio {
  std::shared_ptr<platform::media::Asset> asset;
  double volume = 1.0;
};
