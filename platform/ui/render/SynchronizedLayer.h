#pragma once

#include "platform/ui/views/Layer.h"

#include <QString>

#include <memory>
#include <vector>

namespace platform::media {
class PlayerItem;
}

namespace platform::ui {

// A layer whose time is a player item's: what draws on it reads
// `currentTime` (the item's playback position) instead of the clock, and the
// timed animations of its sublayers run on that time, so they keep step with
// the video. Holds the item weakly. Main thread.
class SynchronizedLayer : public Layer {
 public:
  // A basic animation of a sublayer's "hidden" on the item's timeline: from
  // `beginTime` for `duration` seconds the sublayer shows as `hidden`, whatever
  // its model value.
  struct HiddenAnimation {
    double beginTime = 0;
    double duration = 0;
    bool hidden = false;
  };

  std::shared_ptr<media::PlayerItem> playerItem() const { return playerItem_.lock(); }
  void setPlayerItem(const std::shared_ptr<media::PlayerItem>& item) { playerItem_ = item; }
  // Seconds of the item's position; 0 without an item.
  double currentTime() const;

  // Replaces the sublayer's animation under `key`; it ends with the sublayer.
  void addHiddenAnimation(const std::shared_ptr<Layer>& sublayer, const QString& key, const HiddenAnimation& animation);
  // Whether `sublayer` shows as hidden now: a running animation's value, else its model value.
  bool presentationHidden(const Layer& sublayer) const;

 private:
  struct Timed {
    std::weak_ptr<Layer> layer;
    QString key;
    HiddenAnimation animation;
  };

  std::weak_ptr<media::PlayerItem> playerItem_;
  std::vector<Timed> hiddenAnimations_;
};

}  // namespace platform::ui
