#pragma once

#include "platform/image/Image.h"
#include "platform/photos/PhotoAsset.h"

#include <memory>

namespace platform::photos {

// A live photo as delivered: its still drawn at the size asked for, and the asset it
// comes from (whose still and paired movie are its resources).
struct LivePhoto {
  image::Image still;
  std::shared_ptr<const PhotoAsset> asset;
};

}  // namespace platform::photos
