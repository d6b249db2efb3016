/*
 * Shows a player's current frame in a layer and passes word of readiness to observers. Each frame
 * from the player, and each change of player, sends the readiness of that moment through one
 * observer list, so observers may hear the same value repeatedly.
 */
#include "platform/ui/render/PlayerLayer.h"

#include "platform/foundation/ObserverList.h"
#include "platform/media/Player.h"

#include <QPainter>

namespace platform::ui {

class PlayerLayer::Observers {
 public:
  foundation::ObserverList<bool> readiness;
  foundation::Observation frames;
};

PlayerLayer::PlayerLayer() : observers_(std::make_unique<Observers>()) {}

PlayerLayer::~PlayerLayer() = default;

void PlayerLayer::setPlayer(std::shared_ptr<media::Player> player) {
  if (player == player_) return;
  player_ = std::move(player);
  // With a null player no assignment follows, so without this reset the old player's frames would
  // go on notifying.
  observers_->frames.reset();
  if (player_) {
    observers_->frames = player_->observeFrames([this] { observers_->readiness.notify(isReadyForDisplay()); });
  }
  observers_->readiness.notify(isReadyForDisplay());
}

bool PlayerLayer::showsMovingContent() const { return player_ && player_->rate() != 0; }

bool PlayerLayer::isReadyForDisplay() const { return player_ && player_->isReadyForDisplay(); }

foundation::Observation PlayerLayer::observeReadyForDisplay(std::function<void(bool)> handler) {
  return observers_->readiness.add(std::move(handler));
}

QRectF PlayerLayer::videoRect() const {
  if (!isReadyForDisplay()) return {};
  const QSizeF picture = player_->currentFrame().size();
  // In bounds of 400 by 400, a 1600 by 900 picture is 400 by 225 when fitted and about 711 by 400
  // when filled.
  switch (videoGravity_) {
    case VideoGravity::ResizeAspect:
      return rectForContentMode(ContentMode::ScaleAspectFit, picture, bounds());
    case VideoGravity::ResizeAspectFill:
      return rectForContentMode(ContentMode::ScaleAspectFill, picture, bounds());
    case VideoGravity::Resize:
      break;
  }
  return bounds();
}

void PlayerLayer::drawContent(QPainter& painter) const {
  Layer::drawContent(painter);
  if (!isReadyForDisplay()) return;
  painter.save();
  // An aspect fill can reach past the bounds; intersecting cuts it there and keeps the clip
  // already set.
  painter.setClipRect(bounds(), Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(videoRect(), player_->currentFrame());
  painter.restore();
}

}  // namespace platform::ui
