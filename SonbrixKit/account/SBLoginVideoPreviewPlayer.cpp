/*
 * Plays a movie in a view whose backing layer is the player layer itself. The calls build on each
 * other: loading creates the player, the ready block attaches it to the layer, and play sets up
 * looping and starts it. Until a load has finished there is no player, and preparing, playing and
 * pausing do nothing.
 */
#include "SonbrixKit/account/SBLoginVideoPreviewPlayer.h"

#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaTime.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/PlayerLooper.h"
#include "platform/media/URLAsset.h"

using platform::media::MediaTime;
using platform::media::Player;
using platform::media::PlayerItem;
using platform::ui::PlayerLayer;

SBLoginVideoPreviewPlayer::SBLoginVideoPreviewPlayer(const QRectF& frame)
    : View(frame, std::make_shared<PlayerLayer>()) {}

// Defined here, where PlayerLooper is a complete type, as the unique_ptr to it needs for its
// deletion.
SBLoginVideoPreviewPlayer::~SBLoginVideoPreviewPlayer() = default;

// The cast holds because the constructor gives the view a PlayerLayer as its layer.
PlayerLayer& SBLoginVideoPreviewPlayer::playerLayer() const { return static_cast<PlayerLayer&>(layer()); }

std::weak_ptr<SBLoginVideoPreviewPlayer> SBLoginVideoPreviewPlayer::weakSelf() {
  return std::static_pointer_cast<SBLoginVideoPreviewPlayer>(shared_from_this());
}

double SBLoginVideoPreviewPlayer::currentTime() const { return player_ ? player_->currentTime().seconds() : 0; }

void SBLoginVideoPreviewPlayer::loadVideoFromURL(const QUrl& url, std::function<void()> completion) {
  // Each load turns looping on, so a caller that wants a single pass must clear `loop` afterwards,
  // before play.
  loop = true;
  setVideoGravity(platform::ui::VideoGravity::ResizeAspectFill);
  asset_ = platform::media::URLAsset::create(url);
  asset_->loadTracksAsynchronously([weak = weakSelf(), completion = std::move(completion)] {
    const auto self = weak.lock();
    if (!self) return;
    const auto& asset = self->asset_->asset();
    auto item = asset ? PlayerItem::create(platform::media::Composition::withAsset(*asset)) : nullptr;
    // The old looper is tied to the player about to be replaced. Dropping it makes the next
    // looping play build one for the new player.
    self->looper_.reset();
    self->player_ = Player::create(item);
    if (item) self->player_->seekToTime(MediaTime::zero());
    self->player_->setVolume(self->mute ? 0.0f : 1.0f);
    if (completion) completion();
  });
}

void SBLoginVideoPreviewPlayer::prepareToPlay() {
  if (player_) player_->prerollAtRate(1.0, {});
}

void SBLoginVideoPreviewPlayer::performBlockWhenReadyToDisplay(std::function<void()> block) {
  if (!block) return;
  // Observes before the player is attached below, so a picture that is ready at once is not
  // missed. A second call replaces an observation still waiting, and its block never runs.
  readyObservation_ = playerLayer().observeReadyForDisplay([this, block = std::move(block)](bool ready) {
    if (!ready) return;
    const auto run = block;  // the observation, which holds `block`, goes first
    readyObservation_.reset();
    run();
  });
  playerLayer().setPlayer(player_);
}

void SBLoginVideoPreviewPlayer::play() {
  if (!player_) return;
  player_->setActionAtItemEnd(loop ? Player::ActionAtItemEnd::None : Player::ActionAtItemEnd::Pause);
  // The looper reads each next pass ahead of the end, so the movie runs on through
  // the wrap without the still moment a seek at the end would leave.
  if (!loop) {
    looper_.reset();
  } else if (!looper_) {
    // Made only when there is none, so play after a pause goes on with the same looper.
    looper_ = platform::media::PlayerLooper::create(player_, player_->currentItem());
  }
  player_->play();
}

void SBLoginVideoPreviewPlayer::pause() {
  if (player_) player_->pause();
}
