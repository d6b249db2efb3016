#pragma once

#include <memory>

namespace platform::media {

class Player;
class PlayerItem;

// Plays an item over and over: makes it the player's current item and has the
// player wrap from its end to zero on the master clock, without a gap in sound
// or picture. Looping stops when the looper goes or `disableLooping` is called.
// Main thread.
class PlayerLooper {
 public:
  static std::unique_ptr<PlayerLooper> create(std::shared_ptr<Player> player, std::shared_ptr<PlayerItem> templateItem);
  ~PlayerLooper();
  PlayerLooper(const PlayerLooper&) = delete;
  PlayerLooper& operator=(const PlayerLooper&) = delete;

  // Times the item has wrapped to zero so far.
  int loopCount() const;
  void disableLooping();

 private:
  PlayerLooper(std::shared_ptr<Player> player, std::shared_ptr<PlayerItem> item);

  std::weak_ptr<Player> player_;
  std::shared_ptr<PlayerItem> item_;
};

}  // namespace platform::media
