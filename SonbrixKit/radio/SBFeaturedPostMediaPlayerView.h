#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class PlayerLayer;
}

// The video surface of the featured post list player: a clear view whose only
// sublayer shows a player's frames over its whole bounds. Main thread.
class SBFeaturedPostMediaPlayerView : public platform::ui::View {
 public:
  explicit SBFeaturedPostMediaPlayerView(const QRectF& frame = {});

  platform::ui::PlayerLayer& mediaPlayer() const { return *mediaPlayer_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::PlayerLayer> mediaPlayer_;
};
