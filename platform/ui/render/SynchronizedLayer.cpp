/*
 * Decides whether a sublayer shows as hidden at a player item's playback position, from a list of
 * timed overrides.
 */
#include "platform/ui/render/SynchronizedLayer.h"

#include "platform/media/PlayerItem.h"

#include <algorithm>

namespace platform::ui {

double SynchronizedLayer::currentTime() const {
  const auto item = playerItem_.lock();
  return item ? item->currentTime().seconds() : 0.0;
}

void SynchronizedLayer::addHiddenAnimation(const std::shared_ptr<Layer>& sublayer, const QString& key,
                                           const HiddenAnimation& animation) {
  // Entries of destroyed sublayers go too, so they don't pile up.
  std::erase_if(hiddenAnimations_, [&](const Timed& timed) {
    const auto layer = timed.layer.lock();
    return !layer || (layer == sublayer && timed.key == key);
  });
  hiddenAnimations_.push_back({sublayer, key, animation});
}

bool SynchronizedLayer::presentationHidden(const Layer& sublayer) const {
  const double now = currentTime();
  for (const Timed& timed : hiddenAnimations_) {
    if (timed.layer.lock().get() != &sublayer) continue;
    const HiddenAnimation& animation = timed.animation;
    // The end is exclusive: 3 seconds from 2 cover 2.0 and 4.9 but not 5.0. Where animations
    // overlap, the earliest in the list wins.
    if (now >= animation.beginTime && now < animation.beginTime + animation.duration) return animation.hidden;
  }
  return sublayer.isHidden();
}

}  // namespace platform::ui
