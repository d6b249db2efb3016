/*
 * Drives one player for a view: it observes the current item, passes the player's events to a
 * weakly held delegate, and runs scrubbing. Replacing an item moves the observations first and
 * hands the item to the player last. A scrub goes from beginScrub, which stops playback and
 * progress reports, through scrubToValue calls to endScrub, which brings both back once its seek
 * completes. The time and seek callbacks capture a weak alive_ beside the raw this, so one that
 * runs after destruction does nothing.
 */
#include "studio/preview/SBPlayerViewCore.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/PlayerItem.h"
#include "studio/preview/SBPlayerViewDelegate.h"

#include <cmath>

using platform::foundation::DispatchQueue;
using platform::foundation::NotificationCenter;
using platform::media::MediaTime;
using platform::media::PlayerItem;

namespace {}

SBPlayerViewCore::SBPlayerViewCore(std::shared_ptr<platform::media::Player> player) : player_(std::move(player)) {
  rateObservation_ = player_->observeRate([this](double rate, double) {
    if (const auto delegate = delegate_.lock()) delegate->playerDidChangeRate(rate);
  });
}

SBPlayerViewCore::~SBPlayerViewCore() {
  *alive_ = false;
  removeProgressObserver();
}

// The status handler keeps a raw item pointer, which observedItem_ keeps valid for as long as the
// observation stands. The direct onStatus call covers an item whose status was settled before
// observing began; it runs before the player receives the item, so the handler must not expect it
// to be current. A null item only drops the observations and empties the player.
void SBPlayerViewCore::replaceItem(std::shared_ptr<PlayerItem> item, std::function<void(PlayerItem&)> onStatus) {
  statusObservation_.reset();
  endObservation_.reset();
  observedItem_ = item;
  if (item) {
    PlayerItem* observed = item.get();
    statusObservation_ = item->observeStatus([observed, onStatus](PlayerItem::Status) { onStatus(*observed); });
    onStatus(*item);
    endObservation_ = NotificationCenter::defaultCenter().addObserver(PlayerItem::didPlayToEndTimeNotification,
                                                                      item.get(), nullptr, [this](const auto&) {
                                                                        if (const auto delegate = delegate_.lock())
                                                                          delegate->playerDidReachEnd();
                                                                      });
  }
  player_->replaceCurrentItem(std::move(item));
}

// Does nothing when the player has no current item. The observations go before observedItem_,
// since the status handler points into that item.
void SBPlayerViewCore::cleanupItem() {
  if (!player_->currentItem()) return;
  statusObservation_.reset();
  endObservation_.reset();
  observedItem_.reset();
  player_->replaceCurrentItem(nullptr);
}

void SBPlayerViewCore::setupProgressObserver(double interval) {
  // Dropping the former observer first keeps a repeated call from doubling the progress reports.
  removeProgressObserver();
  const std::weak_ptr<bool> alive = alive_;
  progressObserver_ = player_->addPeriodicTimeObserver(MediaTime::withSeconds(interval, MediaTime::nanosecondScale),
                                                       [this, alive](const MediaTime& t) {
                                                         if (alive.expired()) return;
                                                         if (const auto delegate = delegate_.lock())
                                                           delegate->playerDidChangeProgress(t.seconds());
                                                       });
}

void SBPlayerViewCore::removeProgressObserver() {
  if (!progressObserver_) return;
  player_->removeTimeObserver(progressObserver_);
  // Clearing the handle makes a second removal return early and hasProgressObserver() answer
  // false.
  progressObserver_ = {};
}

void SBPlayerViewCore::beginScrub() {
  // The rate must be read before pause(), or endScrub would have no playing rate to restore.
  lastPlayRate_ = player_->rate();
  player_->pause();
  removeProgressObserver();
}

void SBPlayerViewCore::scrubToValue(double value, double width, const std::function<double(double, double)>& tolerance,
                                    std::function<void(bool)> completion) {
  // Recorded even when the seek is refused below: if 3.2 arrives while the seek to 3.0 is in
  // flight, its completion gets false, but endScrub still goes to 3.2.
  lastScrubValue_ = value;
  lastScrubWidth_ = width;
  const auto item = player_->currentItem();
  const MediaTime duration = item ? item->duration() : MediaTime::invalid();
  // No item or a non-numeric duration becomes NaN, which the finite check below turns away before
  // a tolerance is computed.
  const double seconds = duration.isNumeric() ? duration.seconds() : std::nan("");
  if (scrubInFlight_ || !std::isfinite(seconds)) {
    if (completion) completion(false);
    return;
  }
  tolerance_ = tolerance(seconds, width);
  scrubInFlight_ = true;
  const MediaTime toleranceTime = MediaTime::withSeconds(tolerance_, MediaTime::nanosecondScale);
  const std::weak_ptr<bool> alive = alive_;
  player_->seekToTime(MediaTime::withSeconds(value, MediaTime::nanosecondScale), toleranceTime, toleranceTime,
                      [this, alive, completion = std::move(completion)](bool) {
                        if (alive.expired()) return;
                        scrubInFlight_ = false;
                        if (completion) completion(true);
                      });
}

void SBPlayerViewCore::endScrub(double progressInterval) {
  const MediaTime toleranceTime = MediaTime::withSeconds(tolerance_, MediaTime::nanosecondScale);
  const std::weak_ptr<bool> alive = alive_;
  // Progress and rate return only after the seek completes, so playback does not resume from the
  // old position. A player that was paused before the scrub gets rate 0 and stays paused.
  player_->seekToTime(MediaTime::withSeconds(lastScrubValue_, MediaTime::nanosecondScale), toleranceTime, toleranceTime,
                      [this, alive, progressInterval](bool) {
                        if (alive.expired()) return;
                        setupProgressObserver(progressInterval);
                        player_->setRate(lastPlayRate_);
                      });
}
