#pragma once

#include "platform/ui/render/PlayerLayer.h"
#include "platform/ui/views/View.h"
#include "studio/preview/SBPlayerViewDelegate.h"

#include <memory>

namespace platform::media {
class Player;
class PlayerItem;
}  // namespace platform::media
class SBPlayerViewCore;

// A plain view showing a player through its own layers: a content layer
// holding the player layer (aspect-fill), both filling the view. The base of
// the clip placement view. Reports rate, end and progress (every 0.1 s) to its
// delegate; scrubs with a tolerance of one control point's worth of time.
// Main thread.
class SBPlayerView : public platform::ui::View {
 public:
  explicit SBPlayerView(const QRectF& frame = {});
  ~SBPlayerView() override;

  const std::shared_ptr<platform::ui::Layer>& videoContentLayer() const { return videoContentLayer_; }
  const std::shared_ptr<platform::ui::PlayerLayer>& videoLayer() const { return videoLayer_; }
  std::shared_ptr<platform::media::Player> player() const;
  void setPlayer(std::shared_ptr<platform::media::Player> player);
  std::shared_ptr<SBPlayerViewDelegate> delegate() const;
  void setDelegate(std::weak_ptr<SBPlayerViewDelegate> delegate);
  bool limitedDevice() const { return true; }

  bool playing() const;
  // Seconds of the current item's duration; NaN when it is not known.
  double duration() const;
  float volume() const;
  void setVolume(float volume);
  bool scrubInFlight() const;
  double tolerance() const;

  void playPlayer();
  void pausePlayer();
  // Pauses, moves the observations to `item` and makes it current.
  void synchronizePlayerWithItem(std::shared_ptr<platform::media::PlayerItem> item);

  void beginScrub();
  void scrubToValue(double seconds, double width, std::function<void(bool)> completion = {});
  void endScrub();
  void setupProgressObserver();

 private:
  std::shared_ptr<platform::ui::Layer> videoContentLayer_;
  std::shared_ptr<platform::ui::PlayerLayer> videoLayer_;
  std::unique_ptr<SBPlayerViewCore> core_;
};
