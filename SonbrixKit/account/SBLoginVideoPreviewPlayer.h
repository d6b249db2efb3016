#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/render/PlayerLayer.h"
#include "platform/ui/views/View.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace platform::media {
class Player;
class PlayerLooper;
class URLAsset;
}  // namespace platform::media

// The login container's background movie: a view that is its own player layer.
// Loading makes the player (muted when `mute` is set), the ready block runs once the
// first picture can be shown, and with `loop` playback goes on from the beginning at
// every end without a break; without it playback stops there. Main thread; create
// it with make_shared.
class SBLoginVideoPreviewPlayer : public platform::ui::View {
 public:
  explicit SBLoginVideoPreviewPlayer(const QRectF& frame = {});
  ~SBLoginVideoPreviewPlayer() override;

  bool loop = false;
  // Applied to the player when loading makes it.
  bool mute = false;

  const std::shared_ptr<platform::media::Player>& player() const { return player_; }
  platform::ui::PlayerLayer& playerLayer() const;
  platform::ui::VideoGravity videoGravity() const { return playerLayer().videoGravity(); }
  void setVideoGravity(platform::ui::VideoGravity gravity) { playerLayer().setVideoGravity(gravity); }
  // Seconds; 0 without a player.
  double currentTime() const;

  // Loops and fills the view from now on. A movie that cannot be read still gets an
  // (empty) player and the completion, but never a picture.
  void loadVideoFromURL(const QUrl& url, std::function<void()> completion);
  void prepareToPlay();
  // Shows the player in the view and runs `block` once its first picture is ready;
  // a null block does nothing, not even show the player.
  void performBlockWhenReadyToDisplay(std::function<void()> block);
  void play();
  void pause();

 private:
  std::weak_ptr<SBLoginVideoPreviewPlayer> weakSelf();

  std::shared_ptr<platform::media::URLAsset> asset_;
  std::shared_ptr<platform::media::Player> player_;
  platform::foundation::Observation readyObservation_;
  // Set once a play with `loop` began, until the next load or a play without it.
  std::unique_ptr<platform::media::PlayerLooper> looper_;
};
