#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/views/Layer.h"

#include <memory>

namespace platform::media {
class Player;
}

namespace platform::ui {

// How a player layer fits the picture into its bounds.
enum class VideoGravity {
  ResizeAspect,      // whole picture, aspect kept, bars beside it
  ResizeAspectFill,  // bounds filled, aspect kept, picture cut
  Resize,            // stretched to the bounds
};

// Shows the current frame of a player, fitted by its gravity. Holds the player
// strongly, as its owner expects. Main thread.
class PlayerLayer : public Layer {
 public:
  PlayerLayer();
  ~PlayerLayer() override;

  const std::shared_ptr<media::Player>& player() const { return player_; }
  void setPlayer(std::shared_ptr<media::Player> player);

  VideoGravity videoGravity() const { return videoGravity_; }
  void setVideoGravity(VideoGravity gravity) { videoGravity_ = gravity; }

  // True once the player has a picture to show.
  bool isReadyForDisplay() const;
  // Called whenever readiness may have changed (a new player, a new picture).
  [[nodiscard]] foundation::Observation observeReadyForDisplay(std::function<void(bool)> handler);

  // Where the picture lies in the bounds; empty without a picture.
  QRectF videoRect() const;

  void drawContent(QPainter& painter) const override;
  bool showsMovingContent() const override;

 private:
  class Observers;

  std::shared_ptr<media::Player> player_;
  VideoGravity videoGravity_ = VideoGravity::ResizeAspect;
  std::unique_ptr<Observers> observers_;
};

}  // namespace platform::ui
