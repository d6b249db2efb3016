/*
 * Loads one post's video at a time and moves through the rows of the data source. Setting up a
 * post drops the old player, loads the asset, and on success builds item and player in
 * videoLoaded; the ready block then hears the outcome. The end of an item, next and previous all
 * work from the current post's row, looked up afresh each time, and change posts through moveTo.
 * The progress block and interval outlive a single player and are attached again to each new one.
 */
#include "SonbrixKit/radio/SBFeaturedPostMediaPlayer.h"

#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/media/Composition.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/URLAsset.h"

#include <algorithm>
#include <cmath>

using platform::media::MediaTime;
using platform::media::Player;
using platform::media::PlayerItem;
using platform::media::URLAsset;

namespace {
// Units per second of the times made here: 1.5 s becomes 1500000000 units.
constexpr int nanoseconds = 1000000000;
}

SBFeaturedPostMediaPlayer::~SBFeaturedPostMediaPlayer() {
  // Cleared first so that no progress is reported while the player is being taken down.
  progressNotificationBlock_ = {};
  dropPlayer();
}

// Leaves the current post and its player alone; the next lookup searches for that post in the new
// list.
void SBFeaturedPostMediaPlayer::setViewModel(std::shared_ptr<SBFeedViewModel> viewModel) {
  viewModel_ = std::move(viewModel);
  dataSource_ = viewModel_ ? std::make_shared<SBAsyncDatasource>(viewModel_) : nullptr;
}

qint64 SBFeaturedPostMediaPlayer::rowCount() const {
  return dataSource_ ? qint64(dataSource_->numberOfItemsInSection(0)) : 0;
}

// Null for a row outside the list, and also for a row whose view model is not a feed post.
std::shared_ptr<SBFeedPostViewModel> SBFeaturedPostMediaPlayer::postAt(qint64 row) const {
  if (row < 0 || row >= rowCount()) return nullptr;
  return std::dynamic_pointer_cast<SBFeedPostViewModel>(
      dataSource_->itemAtIndexPath({0, int(row)}).value<std::shared_ptr<SBBaseViewModel>>());
}

void SBFeaturedPostMediaPlayer::setupPlayerWithPostModel(std::shared_ptr<SBFeedPostViewModel> post) {
  modelPlaying_ = std::move(post);
  dropPlayer();
  if (modelPlaying_) loadVideo();
}

void SBFeaturedPostMediaPlayer::dropPlayer() {
  // Must come before the player is released, because the observer can only be removed through the
  // player that issued it.
  removeTimeObserver();
  // avPlayer() hands out a shared pointer, so the player may outlive this reference; pausing keeps
  // it from playing on.
  if (avPlayer_) avPlayer_->pause();
  avPlayer_.reset();
  itemStatus_.reset();
  itemEnd_.reset();
  assetPlayerItem_.reset();
  if (assetToPlay_) assetToPlay_->cancelLoading();
  assetToPlay_.reset();
}

// Our items are made from a loaded asset, so a video that cannot be fetched or read
// fails here, as a failed item does.
void SBFeaturedPostMediaPlayer::loadVideo() {
  const auto& media = modelPlaying_->mediaViewModel();
  // A post without media gets an empty URL instead of an early return, so it takes the same
  // loading path as the others.
  assetToPlay_ = URLAsset::create(media ? media->videoURL() : QUrl());
  assetToPlay_->loadTracksAsynchronously([this] { videoLoaded(); });
}

void SBFeaturedPostMediaPlayer::videoLoaded() {
  // The asset is gone if the post was dropped in the meantime.
  if (!assetToPlay_) return;
  if (assetToPlay_->status() != URLAsset::Status::Loaded) {
    if (performBlockOnReadyToPlay_) performBlockOnReadyToPlay_(false);
    return;
  }
  assetPlayerItem_ = PlayerItem::create(platform::media::Composition::withAsset(*assetToPlay_->asset()));
  itemStatus_ = assetPlayerItem_->observeStatus([this](PlayerItem::Status status) {
    // Unknown means the item has not settled yet, so nothing is reported until it is ready or has
    // failed.
    if (status == PlayerItem::Status::Unknown || !performBlockOnReadyToPlay_) return;
    performBlockOnReadyToPlay_(status == PlayerItem::Status::ReadyToPlay);
  });
  avPlayer_ = Player::create(assetPlayerItem_);
  avPlayer_->setActionAtItemEnd(Player::ActionAtItemEnd::Pause);
  itemEnd_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      PlayerItem::didPlayToEndTimeNotification, assetPlayerItem_.get(), nullptr, [this](const auto&) { itemEnded(); });
  // A block set before this player existed was only stored; here it takes effect.
  if (progressNotificationBlock_) addTimeObserver();
}

void SBFeaturedPostMediaPlayer::play() {
  if (avPlayer_) avPlayer_->play();
}

void SBFeaturedPostMediaPlayer::pause() {
  if (avPlayer_) avPlayer_->pause();
}

bool SBFeaturedPostMediaPlayer::isPlayingItem() const { return avPlayer_ && avPlayer_->rate() > 0; }

double SBFeaturedPostMediaPlayer::progressTime() const {
  if (!avPlayer_) return 0;
  const MediaTime now = avPlayer_->currentTime();
  return now.isNumeric() ? std::max(0.0, now.seconds()) : 0;
}

double SBFeaturedPostMediaPlayer::duration() const {
  // An invalid time is not numeric, so a missing item and an unknown length both end as not a
  // number.
  const MediaTime length = assetPlayerItem_ ? assetPlayerItem_->duration() : MediaTime::invalid();
  return length.isNumeric() ? length.seconds() : std::nan("");
}

void SBFeaturedPostMediaPlayer::seekToProgressTime(double seconds) {
  if (!avPlayer_) return;
  // Zero tolerance on both sides asks for the exact position. The player is held weakly and
  // compared on completion, so a seek on a replaced player does not report the new post's
  // position.
  avPlayer_->seekToTime(MediaTime::withSeconds(seconds, nanoseconds), MediaTime::zero(), MediaTime::zero(),
                        [weak = weak_from_this(), player = std::weak_ptr(avPlayer_)](bool finished) {
                          const auto self = weak.lock();
                          if (self && finished && player.lock() == self->avPlayer_) self->reportProgress();
                        });
}

void SBFeaturedPostMediaPlayer::setNotificationInterval(double seconds, ProgressBlock block) {
  // Kept even without a player, for the observer that videoLoaded adds later.
  interval_ = seconds > 0 ? seconds : 1;
  progressNotificationBlock_ = std::move(block);
  removeTimeObserver();
  if (avPlayer_ && progressNotificationBlock_) addTimeObserver();
}

void SBFeaturedPostMediaPlayer::addTimeObserver() {
  // Needs a player; both callers make sure of one.
  timeObserver_ = avPlayer_->addPeriodicTimeObserver(
      MediaTime::withSeconds(interval_, nanoseconds), [weak = weak_from_this()](const MediaTime& time) {
        const auto self = weak.lock();
        if (!self || !self->progressNotificationBlock_) return;
        self->progressNotificationBlock_(time.isNumeric() ? std::max(0.0, time.seconds()) : 0);
      });
}

void SBFeaturedPostMediaPlayer::removeTimeObserver() {
  if (avPlayer_ && timeObserver_) avPlayer_->removeTimeObserver(timeObserver_);
  timeObserver_ = {};
}

void SBFeaturedPostMediaPlayer::reportProgress() {
  if (progressNotificationBlock_) progressNotificationBlock_(progressTime());
}

qint64 SBFeaturedPostMediaPlayer::getCurrentPlayIndex() const {
  if (!modelPlaying_) return notFound;
  // Posts are compared by id, not by pointer, so the current post is still found when the list
  // holds another object for it. With duplicates the first row wins.
  const QString id = SBRadioLook::postId(*modelPlaying_);
  for (qint64 row = 0; row < rowCount(); ++row) {
    const auto post = postAt(row);
    if (post && SBRadioLook::postId(*post) == id) return row;
  }
  return notFound;
}

void SBFeaturedPostMediaPlayer::moveTo(qint64 row) {
  // A row that holds no post leaves nothing loaded, and the block below then gets null, the same
  // signal as a stop.
  setupPlayerWithPostModel(postAt(row));
  if (performBlockOnFinishedItemPlay_) performBlockOnFinishedItemPlay_(modelPlaying_);
}

// A current post missing from the list counts as the last one.
void SBFeaturedPostMediaPlayer::itemEnded() {
  const qint64 index = getCurrentPlayIndex();
  // notFound is the largest qint64, so it has to be ruled out before adding 1. In a list of 3, the
  // end of row 1 loads row 2; the end of row 2 rewinds and reports null.
  if (index != notFound && index + 1 < rowCount()) return moveTo(index + 1);
  seekToProgressTime(0);
  if (performBlockOnFinishedItemPlay_) performBlockOnFinishedItemPlay_(nullptr);
}

bool SBFeaturedPostMediaPlayer::playNextItem() {
  if (rowCount() == 0) return false;
  const qint64 index = getCurrentPlayIndex();
  // In a list of 3, row 1 moves to row 2 and returns true; row 2 moves to row 0 and returns false.
  // A single post is loaded again, also with false.
  const bool wraps = index == notFound || index + 1 >= rowCount();
  moveTo(wraps ? 0 : index + 1);
  return !wraps;
}

bool SBFeaturedPostMediaPlayer::playPreviousItem() {
  if (rowCount() == 0) return false;
  const qint64 index = getCurrentPlayIndex();
  // Nothing is reloaded here: the current player stays as it is, and the block only hears null.
  if (index == notFound || index == 0) {
    if (performBlockOnFinishedItemPlay_) performBlockOnFinishedItemPlay_(nullptr);
    return false;
  }
  moveTo(index - 1);
  return true;
}
