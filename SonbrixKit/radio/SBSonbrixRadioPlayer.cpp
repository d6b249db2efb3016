/*
 * Runs a list of posts as a radio. setViewModel picks the list, and setupPlayerWithPostModel
 * builds a fresh audio player for each post. That player's callbacks drive the rest: readiness
 * goes to the listener's block, failure to notePostCannotPlay and the end to postEnded, and the
 * last two can lead through moveOnFrom to the next set-up. The place in the list is not stored but
 * found again from the id of modelPlaying_, so the rows may be reordered or reloaded between
 * posts. Most methods accept a null audio player, which is the state before the first set-up and
 * after a cleanup.
 */
#include "SonbrixKit/radio/SBSonbrixRadioPlayer.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/radio/SBAudioStreamingPlayer.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/radio/SBUserFeedPlaylistModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/net/URLSessionTask.h"

#include <QRandomGenerator>

#include <algorithm>

// Two steps are needed because weak_from_this gives an empty pointer until a shared_ptr owns the
// object; observers registered in the constructor would hold a dead reference.
std::shared_ptr<SBSonbrixRadioPlayer> SBSonbrixRadioPlayer::create(
    std::shared_ptr<platform::media::AudioOutput> output) {
  std::shared_ptr<SBSonbrixRadioPlayer> player(new SBSonbrixRadioPlayer(std::move(output)));
  player->observeOutside();
  return player;
}

SBSonbrixRadioPlayer::SBSonbrixRadioPlayer(std::shared_ptr<platform::media::AudioOutput> output)
    : output_(std::move(output)), repeatMode_(static_cast<int>(SBSettings::sharedInstance().radioPlayerRepeatMode())) {}

SBSonbrixRadioPlayer::~SBSonbrixRadioPlayer() {
  if (coverArtTask_) coverArtTask_->cancel();
  cleanupAudioStreamPlayer();
}

void SBSonbrixRadioPlayer::setRepeatMode(int mode) {
  repeatMode_ = mode;
  SBSettings::sharedInstance().setRadioPlayerRepeatMode(mode);
}

// Lists.

void SBSonbrixRadioPlayer::checkCleanupUserModel() {
  // The playlist is kept only while a registered user is signed in whose id is the playlist's own.
  // Otherwise the model, its view model and its data source go together, since the latter two are
  // built from the first.
  if (!userPlaylistModel_) return;
  const QString signedIn = sessionModel_ ? SBModelServices::signedInUserId(SBBaseModel(sessionModel_)) : QString();
  const bool registered = sessionModel_ && SBModelServices::userIsRegistered(SBBaseModel(sessionModel_));
  if (registered && signedIn == userPlaylistModel_->userPlaylistID()) return;
  userPlaylistModel_.reset();
  userPlaylistViewModel_.reset();
  dataSourceUserPlaylist_.reset();
}

// Built on first use and then shared by later calls. The cleanup comes first, so a model left from
// another user is replaced and not handed out.
std::shared_ptr<SBUserFeedPlaylistModel> SBSonbrixRadioPlayer::userPlaylistModel() {
  checkCleanupUserModel();
  if (!sessionModel_ || !SBModelServices::userIsRegistered(SBBaseModel(sessionModel_))) return nullptr;
  if (!userPlaylistModel_) {
    userPlaylistModel_ = std::make_shared<SBUserFeedPlaylistModel>(
        sessionModel_, SBModelServices::signedInUserId(SBBaseModel(sessionModel_)));
  }
  return userPlaylistModel_;
}

// Makes a new view model and data source at each call but leaves viewModel_ alone; to play the
// playlist, pass userPlaylistViewModel() to setViewModel afterwards.
void SBSonbrixRadioPlayer::setupUserPlaylistView() {
  const auto model = userPlaylistModel();
  userPlaylistViewModel_ = model ? SBFeedViewModel::create(model, viewManager_) : nullptr;
  dataSourceUserPlaylist_ = model ? std::make_shared<SBAsyncDatasource>(userPlaylistViewModel_) : nullptr;
}

void SBSonbrixRadioPlayer::setViewModel(std::shared_ptr<SBFeedViewModel> viewModel) {
  // The playlist is recognised by pointer identity, so setupUserPlaylistView must have run before.
  // Its own data source is emptied and used again, and the other list's source is dropped; any
  // other list gets a new source below.
  if (viewModel && viewModel == userPlaylistViewModel_) {
    viewModel_ = std::move(viewModel);
    if (dataSourceUserPlaylist_) dataSourceUserPlaylist_->setCurrentData({});
    dataSourceLastPlayed_.reset();
    return;
  }
  viewModel_ = std::move(viewModel);
  dataSourceLastPlayed_ = viewModel_ ? std::make_shared<SBAsyncDatasource>(viewModel_) : nullptr;
}

bool SBSonbrixRadioPlayer::isPlayingUserPlaylist() const {
  return userPlaylistViewModel_ && viewModel_ == userPlaylistViewModel_;
}

std::shared_ptr<SBFeedViewModel> SBSonbrixRadioPlayer::currentViewModel() const {
  return isPlayingUserPlaylist() ? userPlaylistViewModel_ : viewModel_;
}

// With no list at all both view models are null and compare equal, which picks the playlist's
// source; that one is null as well, because it is set and cleared together with its view model.
std::shared_ptr<SBAsyncDatasource> SBSonbrixRadioPlayer::currentDataSource() const {
  return currentViewModel() == userPlaylistViewModel_ ? dataSourceUserPlaylist_ : dataSourceLastPlayed_;
}

qint64 SBSonbrixRadioPlayer::rowCount() const {
  const auto source = currentDataSource();
  return source ? source->currentData().size() : 0;
}

// Gives null for a row outside the list and also for an item that is not a post, so callers have
// to check even when the row is in range.
std::shared_ptr<SBFeedPostViewModel> SBSonbrixRadioPlayer::postAt(qint64 row) const {
  const auto source = currentDataSource();
  if (!source || row < 0 || row >= source->currentData().size()) return nullptr;
  return std::dynamic_pointer_cast<SBFeedPostViewModel>(
      source->currentData().at(row).value<std::shared_ptr<SBBaseViewModel>>());
}

// Compares post ids and not pointers, so a post is still found after its view model was made anew.
// If an id occurs twice the first row wins.
qint64 SBSonbrixRadioPlayer::getCurrentPlayIndex() const {
  if (!modelPlaying_) return noPlayIndex;
  const QString playing = SBRadioLook::postId(*modelPlaying_);
  for (qint64 row = 0; row < rowCount(); ++row) {
    const auto post = postAt(row);
    if (post && SBRadioLook::postId(*post) == playing) return row;
  }
  return noPlayIndex;
}

// Playback.

void SBSonbrixRadioPlayer::setupPlayerWithPostModel(std::shared_ptr<SBFeedPostViewModel> post) {
  // The earlier audio player is torn down before a new one exists, so two posts never sound
  // together through this object. A null post ends there, with the now-playing information
  // emptied.
  modelPlaying_ = std::move(post);
  cleanupAudioStreamPlayer();
  // The desktop no longer shows a post that is gone.
  if (!modelPlaying_) return updateNowPlayingCenter();
  audioPlayer_ = std::make_shared<SBAudioStreamingPlayer>(output_);
  audioPlayer_->setFadeOutDuration(fadeOutSeconds);
  const auto media = modelPlaying_->mediaViewModel();
  // Without media or stored loudness the map lacks the keys, and both gain and peak are read as 0.
  const QVariantMap loudness = media ? media->replayGainMeta().toMap() : QVariantMap();
  audioPlayer_->setReplayGain(loudness.value(QStringLiteral("avg")).toFloat());
  audioPlayer_->setReplayPeak(loudness.value(QStringLiteral("peak")).toFloat());
  // The computation is only requested: nothing here waits for it, and this playback goes on with
  // the 0 set above.
  if (!loudness.contains(QStringLiteral("avg"))) {
    const auto postModel = modelPlaying_->postModel();
    const auto manager = postModel ? SBModelServices::sonbrixManager(*postModel) : nullptr;
    if (manager) manager->postsComputePostsReplayGain({SBRadioLook::postId(*modelPlaying_)}).subscribe({});
  }
  // The radio owns the audio player, which keeps these blocks; a strong reference in them would
  // form a cycle and neither object would be freed.
  std::weak_ptr<SBSonbrixRadioPlayer> weak = weak_from_this();
  audioPlayer_->setPerformBlockOnReadyToPlay([weak](bool ready) {
    const auto self = weak.lock();
    if (!self) return;
    if (!ready) return self->notePostCannotPlay();
    // Only a post that becomes ready clears the count, so it measures failures in a row and not
    // failures in total.
    self->unplayablePosts_ = 0;
    if (self->performBlockOnReadyToPlay_) self->performBlockOnReadyToPlay_(ready);
    self->postPlayingNotification();
    self->updateNowPlayingCenter();
  });
  audioPlayer_->setPerformBlockOnFinishedPlaying([weak] {
    if (const auto self = weak.lock()) self->postEnded();
  });
  // Both callbacks are in place before loading starts, so even an early result reaches them. The
  // information is sent now without times and again once the post is ready.
  updateNowPlayingCenter();
  audioPlayer_->loadStreamURL(media ? media->audioURL() : QUrl());
  loadCoverArt(media ? media->thumbnailURL() : QUrl());
}

// Brings the audio player back for the same post after cleanupAudioStreamPlayer, which leaves
// modelPlaying_ set; an existing player is kept.
void SBSonbrixRadioPlayer::setupAudioPlayer() {
  if (!audioPlayer_) setupPlayerWithPostModel(modelPlaying_);
}

void SBSonbrixRadioPlayer::cleanupAudioStreamPlayer() {
  if (audioPlayer_) audioPlayer_->teardown();
  audioPlayer_.reset();
}

void SBSonbrixRadioPlayer::play() {
  if (!audioPlayer_) return;
  audioPlayer_->play();
  postPlayingNotification();
  updateNowPlayingCenter();
}

void SBSonbrixRadioPlayer::pause() {
  if (!audioPlayer_) return;
  audioPlayer_->pause();
  postPlayingNotification();
  updateNowPlayingCenter();
}

bool SBSonbrixRadioPlayer::isPlayingItem() const { return audioPlayer_ && audioPlayer_->isPlaying(); }

bool SBSonbrixRadioPlayer::isItemReadyToPlay() const { return audioPlayer_ && audioPlayer_->isReadyToPlay(); }

double SBSonbrixRadioPlayer::progressTime() const {
  return audioPlayer_ ? std::max(audioPlayer_->currentTime().seconds(), 0.0) : 0;
}

double SBSonbrixRadioPlayer::duration() const { return audioPlayer_ ? audioPlayer_->duration().seconds() : 0; }

void SBSonbrixRadioPlayer::seekToProgressTime(double seconds) {
  if (!audioPlayer_) return;
  std::weak_ptr<SBSonbrixRadioPlayer> weak = weak_from_this();
  audioPlayer_->seekToTime(
      platform::media::MediaTime::withSeconds(seconds, platform::media::MediaTime::nanosecondScale),
      [weak](bool finished) {
        const auto self = weak.lock();
        // A seek that did not finish, for example one overtaken by another, reports no position.
        if (!self || !finished) return;
        self->reportProgress();
        // The desktop hears of the jump.
        self->updateNowPlayingCenter();
      });
}

void SBSonbrixRadioPlayer::reportProgress() {
  if (!progressNotificationBlock_) return;
  // The block is tested again on the main queue because it can be cleared between the request and
  // its turn; the position is also read only then.
  platform::foundation::DispatchQueue::main().async([weak = weak_from_this()] {
    const auto self = weak.lock();
    if (self && self->progressNotificationBlock_) self->progressNotificationBlock_(self->progressTime());
  });
}

void SBSonbrixRadioPlayer::setNotificationInterval(double interval, ProgressBlock block) {
  // The block is remembered even without an audio player, but the interval is given to the present
  // player only, so it has to be set again after another post is set up.
  progressNotificationBlock_ = std::move(block);
  if (!audioPlayer_) return;
  audioPlayer_->setNotificationInterval(interval, [weak = weak_from_this()](double position) {
    const auto self = weak.lock();
    if (!self) return;
    // Looked up at each tick instead of being captured, which lets beginScrub silence the progress
    // reports by taking the block away.
    if (self->progressNotificationBlock_) self->progressNotificationBlock_(position);
    self->postPlayingNotification();
  });
}

void SBSonbrixRadioPlayer::removeProgressInterval() {
  pause();
  if (audioPlayer_) audioPlayer_->setNotificationInterval(0, nullptr);
  progressNotificationBlock_ = nullptr;
}

void SBSonbrixRadioPlayer::performBlockWhenAssetLoaded(ReadyBlock block) {
  if (isItemReadyToPlay()) return block(true);
  if (audioPlayer_) audioPlayer_->setPerformBlockOnReadyToPlay(std::move(block));
}

void SBSonbrixRadioPlayer::beginScrub() {
  // The progress block is parked for the length of the scrub so that playback does not report
  // positions against the user's drag. The pause goes straight to the audio player, so no
  // notification is posted for it.
  scrubProgressNotificationBlock_ = std::exchange(progressNotificationBlock_, nullptr);
  wasPlayingBeforeScrub_ = isPlayingItem();
  if (audioPlayer_) audioPlayer_->pause();
}

// Belongs after beginScrub: without it the parked block is null and would replace the live one.
// The target is the last value given to scrubToValue, and playback resumes only if it ran when the
// scrub began.
void SBSonbrixRadioPlayer::endScrub() {
  if (audioPlayer_) audioPlayer_->seekToProgressTime(scrubValue_);
  progressNotificationBlock_ = std::exchange(scrubProgressNotificationBlock_, nullptr);
  if (wasPlayingBeforeScrub_ && audioPlayer_) audioPlayer_->play();
  updateNowPlayingCenter();
}

// Clears the listener's blocks only. The audio player's own ready and finished callbacks stay, so
// the radio still moves through its list with no screen attached.
void SBSonbrixRadioPlayer::cleanupAudioPlayerBlocks() {
  progressNotificationBlock_ = nullptr;
  performBlockOnReadyToPlay_ = nullptr;
  performBlockOnFinishedItemPlay_ = nullptr;
  performBlockOnListCannotPlay_ = nullptr;
  performBlockOnPostSkipped_ = nullptr;
  scrubProgressNotificationBlock_ = nullptr;
}

void SBSonbrixRadioPlayer::postPlayingNotification() {
  platform::foundation::NotificationCenter::defaultCenter().post(
      {playingRadioItemNotification, this, QVariant::fromValue(modelPlaying_), {}});
}

// Moving in the list.

void SBSonbrixRadioPlayer::announce(const std::shared_ptr<SBFeedPostViewModel>& post) {
  if (performBlockOnFinishedItemPlay_) performBlockOnFinishedItemPlay_(post);
}

void SBSonbrixRadioPlayer::setUpAndAnnounce(qint64 row) {
  setupPlayerWithPostModel(postAt(row));
  announce(modelPlaying_);
  updateNowPlayingCenter();
}

void SBSonbrixRadioPlayer::postEnded() {
  // Repeating one post rewinds the loaded audio player and plays it again, with no new set-up and
  // no announcement.
  if (repeatMode_ == 1) {
    trackRepeatSong();
    seekToProgressTime(0);
    play();
    updateNowPlayingCenter();
    return;
  }
  // A list of a single post is rewound in the same way, which spares loading the same stream
  // again.
  if (repeatMode_ == 2 && rowCount() == 1 && getCurrentPlayIndex() == 0) {
    seekToProgressTime(0);
    play();
    return;
  }
  moveOnFrom(getCurrentPlayIndex());
}

void SBSonbrixRadioPlayer::moveOnFrom(qint64 index) {
  // noPlayIndex is the largest qint64, so adding 1 would overflow; left as it is, it fails the row
  // test below. With three rows, index 2 gives 3, which is past the end: repeat mode 2 sets up row
  // 0, and the other modes stop.
  const qint64 next = index == noPlayIndex ? noPlayIndex : index + 1;
  if (next < rowCount()) return setUpAndAnnounce(next);
  if (repeatMode_ == 2 && rowCount() > 0) return setUpAndAnnounce(0);
  // The radio stops on the last post, holding it paused at its start.
  seekToProgressTime(0);
  announce(nullptr);
  updateNowPlayingCenter();
}

// In a list of three, the first and second failures in a row skip on and the third stops the
// radio. The lower bound of 1 makes an empty list stop at its first failure.
void SBSonbrixRadioPlayer::notePostCannotPlay() {
  // A post whose audio cannot be read is skipped as if it had ended; once every post
  // of the list has failed in a row, the radio stops rather than go round for ever.
  if (++unplayablePosts_ >= std::max<qint64>(rowCount(), 1)) {
    unplayablePosts_ = 0;
    announce(nullptr);
    updateNowPlayingCenter();
    if (performBlockOnListCannotPlay_) performBlockOnListCannotPlay_();
    return;
  }
  // Has to come before moveOnFrom, which can put the next post in modelPlaying_.
  if (performBlockOnPostSkipped_) performBlockOnPostSkipped_(modelPlaying_);
  moveOnFrom(getCurrentPlayIndex());
}

// Wraps whatever the repeat mode is. On the last of three rows it sets up row 0 and answers false,
// so false means either a wrap or an empty list.
bool SBSonbrixRadioPlayer::playNextItem() {
  if (rowCount() == 0) return false;
  const qint64 index = getCurrentPlayIndex();
  const bool wraps = index == noPlayIndex || index + 1 >= rowCount();
  setupPlayerWithPostModel(postAt(wraps ? 0 : index + 1));
  announce(modelPlaying_);
  return !wraps;
}

bool SBSonbrixRadioPlayer::playPreviousItem() {
  if (rowCount() == 0) return false;
  const qint64 index = getCurrentPlayIndex();
  // Without this test the subtraction below would give a huge row, postAt would answer null and
  // the present audio player would be torn down.
  if (index == noPlayIndex) {
    announce(nullptr);
    return false;
  }
  setupPlayerWithPostModel(postAt(std::max<qint64>(index - 1, 0)));
  announce(modelPlaying_);
  return true;
}

void SBSonbrixRadioPlayer::shuffleItemsToPlay() {
  if (const auto source = currentDataSource()) {
    QVariantList items = source->currentData();
    const qsizetype count = items.size();
    // Two items are swapped outright, since a random draw would leave their order unchanged half
    // the time.
    if (count == 2) items.swapItemsAt(0, 1);
    // A Fisher-Yates shuffle from the end: with four items k runs 3, 2, 1 and j is drawn from 0 to
    // k inclusive. Drawing j equal to k leaves the item in place, which an even shuffle needs.
    for (qsizetype k = count - 1; count >= 3 && k >= 1; --k) {
      const auto j = static_cast<qsizetype>(QRandomGenerator::global()->bounded(static_cast<quint64>(k + 1)));
      if (j < k) items.swapItemsAt(k, j);
    }
    source->setCurrentData(items);
  }
  // With no post playing getCurrentPlayIndex gives noPlayIndex, so the next playNextItem starts at
  // row 0 of the new order.
  modelPlaying_.reset();
}
