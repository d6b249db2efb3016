#pragma once

#include "platform/media/PlayerItem.h"

namespace platform::media {

// An item's audio mix in use: its taps are taken into use when the holder is
// made and finalized when the last reference to it goes (the item, a renderer,
// or a caller holding the pointer `PlayerItem::audioMix` answered). A renderer
// prepares the taps while it plays and unprepares them when it stops.
class PlayerItem::MixHolder {
 public:
  explicit MixHolder(std::shared_ptr<const AudioMix> mix);
  ~MixHolder();
  MixHolder(const MixHolder&) = delete;
  MixHolder& operator=(const MixHolder&) = delete;

  const AudioMix& mix() const { return *mix_; }

  // Main thread, while no audio thread processes the taps.
  void prepare(const TapFormat& format, int maxFrames);
  void unprepare();

 private:
  std::shared_ptr<const AudioMix> mix_;
  bool prepared_ = false;
};

}  // namespace platform::media
