/*
 * Turns looping on at a player for one item and off again; the wrapping itself is the player's
 * work. The player is held weakly, so the looper does not keep it alive and does nothing once it
 * has gone.
 */
#include "platform/media/PlayerLooper.h"

#include "platform/media/Player.h"

namespace platform::media {

std::unique_ptr<PlayerLooper> PlayerLooper::create(std::shared_ptr<Player> player,
                                                   std::shared_ptr<PlayerItem> templateItem) {
  if (!player || !templateItem) return nullptr;
  return std::unique_ptr<PlayerLooper>(new PlayerLooper(std::move(player), std::move(templateItem)));
}

PlayerLooper::PlayerLooper(std::shared_ptr<Player> player, std::shared_ptr<PlayerItem> item)
    : player_(player), item_(std::move(item)) {
  player->replaceCurrentItem(item_);
  player->setLooping(true);
}

PlayerLooper::~PlayerLooper() { disableLooping(); }

int PlayerLooper::loopCount() const {
  const auto player = player_.lock();
  return player && player->currentItem() == item_ ? player->loopCount() : 0;
}

void PlayerLooper::disableLooping() {
  const auto player = player_.lock();
  // Another item may have become current since then; its looping is left alone.
  if (player && player->currentItem() == item_) player->setLooping(false);
}

}  // namespace platform::media
