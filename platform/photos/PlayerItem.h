#pragma once

#include "platform/media/Asset.h"

#include <memory>

namespace platform::photos {

// A library video made ready for playback: its opened file. Playing it is the
// player's work; this is only what the library hands over.
struct PlayerItem {
  std::shared_ptr<const media::Asset> asset;  // never null in a delivered item
};

}  // namespace platform::photos
