#pragma once

#include "platform/image/Image.h"

namespace platform::photos {

enum class LivePhotoBadgeOption { None = 0, OverContent = 1 << 0 };

// The mark that tells a live photo in a list: a dot in a ring in a dotted ring,
// 28 points square at scale 2. Over content it is white with a dark edge, so it
// reads on any picture; otherwise dark.
image::Image livePhotoBadgeImage(int options);

}  // namespace platform::photos
