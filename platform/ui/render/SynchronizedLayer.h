#pragma once

#include "platform/ui/views/Layer.h"

#include <memory>

namespace platform::media {
class PlayerItem;
}

namespace platform::ui {

// A layer whose time is a player item's: what draws on it reads
// `currentTime` (the item's playback position) instead of the clock, so it
// keeps step with the video. Holds the item weakly. Main thread.
class SynchronizedLayer : public Layer {
 public:
  std::shared_ptr<media::PlayerItem> playerItem() const { return playerItem_.lock(); }
  void setPlayerItem(const std::shared_ptr<media::PlayerItem>& item) { playerItem_ = item; }
  // Seconds of the item's position; 0 without an item.
  double currentTime() const;

 private:
  std::weak_ptr<media::PlayerItem> playerItem_;
};

}  // namespace platform::ui
