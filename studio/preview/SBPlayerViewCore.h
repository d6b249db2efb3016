#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/Player.h"

#include <functional>
#include <memory>

namespace platform::media {
class PlayerItem;
}
class SBPlayerViewDelegate;

// The part the two player views share: one player, the observation of its
// rate and of the current item's status and end, progress reports, and
// scrubbing with at most one seek in flight. The events go to the delegate,
// held weakly; the owner's view stays the only owner of this. Main thread.
class SBPlayerViewCore {
 public:
  explicit SBPlayerViewCore(std::shared_ptr<platform::media::Player> player);
  ~SBPlayerViewCore();
  SBPlayerViewCore(const SBPlayerViewCore&) = delete;
  SBPlayerViewCore& operator=(const SBPlayerViewCore&) = delete;

  const std::shared_ptr<platform::media::Player>& player() const { return player_; }

  std::shared_ptr<SBPlayerViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SBPlayerViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Moves the status and end observations to `item` (or none) and makes it
  // current. `onStatus` runs with the item's status at once and on each change.
  void replaceItem(std::shared_ptr<platform::media::PlayerItem> item,
                   std::function<void(platform::media::PlayerItem&)> onStatus);
  // Ends the observations of the current item and empties the player.
  void cleanupItem();

  // (Re)starts progress reports every `interval` seconds.
  void setupProgressObserver(double interval);
  void removeProgressObserver();
  bool hasProgressObserver() const { return static_cast<bool>(progressObserver_); }

  bool scrubInFlight() const { return scrubInFlight_; }
  double lastPlayRate() const { return lastPlayRate_; }
  double lastScrubValue() const { return lastScrubValue_; }
  double lastScrubWidth() const { return lastScrubWidth_; }
  double tolerance() const { return tolerance_; }
  void beginScrub();
  // `tolerance` maps (item duration s, control width pt) to the seek tolerance in s.
  void scrubToValue(double value, double width, const std::function<double(double, double)>& tolerance,
                    std::function<void(bool)> completion);
  // Seeks to the last scrub value, then restarts progress every `interval` s and the former rate.
  void endScrub(double progressInterval);

 private:
  std::shared_ptr<platform::media::Player> player_;
  std::weak_ptr<SBPlayerViewDelegate> delegate_;
  std::shared_ptr<platform::media::PlayerItem> observedItem_;
  platform::foundation::Observation statusObservation_;
  platform::foundation::Observation endObservation_;
  platform::foundation::Observation rateObservation_;
  platform::media::Player::TimeObserver progressObserver_;
  bool scrubInFlight_ = false;
  double lastPlayRate_ = 0;
  double lastScrubValue_ = 0;
  double lastScrubWidth_ = 0;
  double tolerance_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
