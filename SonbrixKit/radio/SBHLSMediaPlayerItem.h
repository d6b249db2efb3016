#pragma once

#include "platform/media/HlsPlaylist.h"

#include <memory>

class SBKitAudioTapProcessor;

namespace platform::media {
class PlayerItem;
}  // namespace platform::media

// One segment of the composition player: where it starts in the post (seconds),
// and, for the first segment only, the player item of the whole composition and
// the tap that levels it.
struct SBHLSMediaPlayerItem {
  std::shared_ptr<platform::media::PlayerItem> item;
  std::shared_ptr<SBKitAudioTapProcessor> tap;
  platform::media::HlsSegment segment;
  double initialTime = 0;
};
