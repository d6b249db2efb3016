#pragma once

#include "platform/ui/render/SynchronizedLayer.h"
#include "platform/ui/views/View.h"
#include "studio/preview/SBPlayerViewDelegate.h"

#include <functional>
#include <memory>

namespace platform::media {
class Player;
class PlayerItem;
}  // namespace platform::media
class SBPlayerViewCore;
class SBPlayerViewLayer;

// A view that plays one video: it owns a player shown by its backing
// SBPlayerViewLayer, reports readiness, rate, end and progress to its delegate
// and scrubs (exact seeks while a control is dragged, then the former rate).
// An overlay layer follows the current item's time. Main thread.
class SBVideoPlayerView : public platform::ui::View {
 public:
  explicit SBVideoPlayerView(const QRectF& frame = {});
  ~SBVideoPlayerView() override;

  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  bool scrubInFlight() const;
  const std::shared_ptr<platform::media::Player>& player() const;
  const std::shared_ptr<platform::ui::SynchronizedLayer>& overlayVideoLayer() const { return overlayVideoLayer_; }
  std::shared_ptr<SBVideoPlayerViewDelegate> delegate() const;
  void setDelegate(std::weak_ptr<SBVideoPlayerViewDelegate> delegate);

  SBPlayerViewLayer& playerViewLayer() const;
  bool playing() const;
  // Seconds of the last video track of the current item; 0 when unknown.
  double duration() const;
  // Seconds; 0 until the player is attached to the video layer.
  double currentTime() const;
  float volume() const;
  void setVolume(float volume);
  double lastPlayRate() const;
  double tolerance() const;

  void layoutSubviews() override;

  // Shows the view's player in the video layer; until then play, pause, the
  // seeks and currentTime do nothing.
  void setPlayerForVideoLayer();
  void play();
  void pause();
  void seekToTime(double seconds, std::function<void()> completion = {});

  // Makes `item` (or none) the player's current item, paused. `completion` runs
  // once when the item is ready or has failed (at once for the current item),
  // whether or not a delegate is set.
  void synchronizePlayerWithItem(std::shared_ptr<platform::media::PlayerItem> item, std::function<void()> completion);
  void cleanupPlayerItem();

  void beginScrub();
  void scrubToValue(double seconds, double width, std::function<void(bool)> completion = {});
  void endScrub();
  void setupProgressObserver();
  void playerItemDidReachEnd();

 private:
  void itemStatusChanged(platform::media::PlayerItem& item);
  bool attached() const;

  bool loop_ = false;
  std::unique_ptr<SBPlayerViewCore> core_;
  std::shared_ptr<platform::ui::SynchronizedLayer> overlayVideoLayer_;
  std::function<void()> synchPlayerCompletionBlk_;
};
