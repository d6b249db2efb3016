/*
 * Connects the radio player to what surrounds it: notifications from videos and the audio session,
 * analytics, the desktop's now-playing panel and its transport commands. Incoming events end in
 * play, pause or an announcement of null, which tells the listener that the radio is to stop.
 * Outgoing state is not kept in step bit by bit: nowPlayingInformation rebuilds the whole map from
 * the current post and audio player, and updateNowPlayingCenter sends it after each change.
 * Callbacks hold the player weakly, so a late one finds nothing and returns.
 */
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostMusic.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/radio/SBAudioStreamingPlayer.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayer.h"
#include "SonbrixKit/radio/SBUserFeedPlaylistModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/audio/AudioPort.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/image/Image.h"
#include "platform/net/URLSession.h"
#include "platform/net/URLSessionTask.h"
#include "platform/services/NowPlayingInfoCenter.h"

using platform::audio::AudioSession;
using platform::foundation::NotificationCenter;
using platform::services::NowPlayingInfoCenter;

namespace {

// Limits for one cover download: the size comes to 8,388,608 and goes to dataTask with the
// request, while the deadline is in seconds.
constexpr qint64 largestCoverArt = 8 * 1024 * 1024;
constexpr double coverArtDeadline = 15;

QString orWhenEmpty(const QString& text, const QString& fallback) { return text.isEmpty() ? fallback : text; }

}  // namespace

// Must run when a shared_ptr already owns the player, as create ensures, or the weak reference
// taken here would be empty. The registrations are stored in observations_ and so last as long as
// the player does.
void SBSonbrixRadioPlayer::observeOutside() {
  std::weak_ptr<SBSonbrixRadioPlayer> weak = weak_from_this();
  auto& center = NotificationCenter::defaultCenter();
  observations_.push_back(center.addObserver(SBPlayer::willPlayVideoItemNotification, nullptr, nullptr,
                                             [weak](const platform::foundation::Notification&) {
                                               const auto self = weak.lock();
                                               if (!self) return;
                                               // An inline video is the one event here that pauses
                                               // the radio directly; a beginning interruption and
                                               // lost headphones are only announced, and the
                                               // listener decides what follows.
                                               self->pause();
                                               self->announce(nullptr);
                                             }));
  auto* main = &platform::foundation::DispatchQueue::main();
  observations_.push_back(center.addObserver(
      AudioSession::interruptionNotification, nullptr, main, [weak](const platform::foundation::Notification& notice) {
        const auto self = weak.lock();
        if (!self) return;
        const auto type = notice.userInfo.value(AudioSession::interruptionTypeKey).toInt();
        if (type == static_cast<int>(AudioSession::InterruptionType::Began)) return self->announce(nullptr);
        if (notice.userInfo.value(AudioSession::interruptionOptionKey).toInt() == 1) self->play();
      }));
  observations_.push_back(center.addObserver(
      AudioSession::routeChangeNotification, nullptr, main, [weak](const platform::foundation::Notification& notice) {
        const auto self = weak.lock();
        const auto reason = notice.userInfo.value(AudioSession::routeChangeReasonKey).toInt();
        // Other route changes, such as a newly connected device, are ignored.
        if (!self ||
            reason != static_cast<int>(platform::audio::AudioDevice::RouteChangeReason::OldDeviceUnavailable)) {
          return;
        }
        const QVariantList previous = notice.userInfo.value(AudioSession::routeChangePreviousOutputTypesKey).toList();
        // The earlier outputs are examined because the new route no longer lists the device that
        // went away; losing something other than headphones causes no announcement.
        if (previous.contains(static_cast<int>(platform::audio::AudioPortType::Headphones))) self->announce(nullptr);
      }));
}

// Sends the event with only the properties that are known. The cast tells a user playlist from
// other lists, so the two playlist properties are left out when another list plays.
void SBSonbrixRadioPlayer::trackRepeatSong() {
  if (!modelPlaying_) return;
  QVariantMap properties;
  const auto viewModel = currentViewModel();
  const auto list = viewModel ? std::dynamic_pointer_cast<SBUserFeedPlaylistModel>(viewModel->feedModel()) : nullptr;
  if (list) {
    properties.insert(QStringLiteral("[SB]SongPlaylistID"), list->userPlaylistID());
    properties.insert(QStringLiteral("[SB]Custom Playlist Post"), !list->useOpenPosts());
  }
  const auto post = modelPlaying_->postModel() ? modelPlaying_->postModel()->mediaPost() : nullptr;
  if (post && !post->id.isEmpty()) properties.insert(QStringLiteral("postId"), post->id);
  if (post && !post->profileID.isEmpty()) properties.insert(QStringLiteral("ownerId"), post->profileID);
  if (currentDataSource()) properties.insert(QStringLiteral("[SB]Custom Playlist Count"), rowCount());
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Repeated Radio Song"), properties);
}

// The desktop's now-playing information.

void SBSonbrixRadioPlayer::loadCoverArt(const QUrl& url) {
  // The old download is cancelled and its image cleared before anything else, so the earlier
  // post's cover cannot be shown for the new one. An invalid URL stops after that and leaves the
  // image null.
  if (coverArtTask_) coverArtTask_->cancel();
  coverArtTask_.reset();
  coverArt_ = QImage();
  coverArtURL_ = url;
  if (!url.isValid()) return;
  platform::net::URLRequest request(url);
  request.deadlineSeconds = coverArtDeadline;
  std::weak_ptr<SBSonbrixRadioPlayer> weak = weak_from_this();
  coverArtTask_ = platform::net::URLSession::shared().dataTask(
      request, nullptr,
      [weak, url](const platform::net::URLResult& result) {
        const auto self = weak.lock();
        // After an error coverArt_ remains the null image set above, and the stock picture stays
        // in the panel.
        if (!self || result.error) return;
        self->coverArtTask_.reset();
        self->coverArt_ = QImage::fromData(result.data);
        const auto media = self->modelPlaying_ ? self->modelPlaying_->mediaViewModel() : nullptr;
        // The radio may have moved on during the download, so the panel is refreshed only if the
        // playing post still has this thumbnail address.
        if (media && media->thumbnailURL() == url) self->updateNowPlayingCenter();
      },
      largestCoverArt);
}

// No post gives an empty map, which is how setupPlayerWithPostModel clears the panel.
QVariantMap SBSonbrixRadioPlayer::nowPlayingInformation() const {
  if (!modelPlaying_) return {};
  const auto post = modelPlaying_->postModel() ? modelPlaying_->postModel()->mediaPost() : nullptr;
  const auto music = post ? post->music() : nullptr;
  // Both names go into one arg call, which fills the places in a single pass; with two chained
  // calls a track name containing "%2" would itself be filled in.
  const QString title = modelPlaying_->hasMusic()
                            ? QStringLiteral("%1, %2").arg(modelPlaying_->trackName(), modelPlaying_->artistName())
                            : SBCoreKitConstants::localizedString(QStringLiteral("Not tagged"));
  // The censored collection name comes first, then the plain one; if both are empty, or the post
  // has no music, the album entry below becomes the localized "Unknown Album".
  const QString album = modelPlaying_->hasMusic() && music
                            ? orWhenEmpty(music->collectionCensoredName, music->collectionName)
                            : QString();
  // Readiness decides three things: until the audio is ready the map has the stock picture, no
  // duration and no elapsed time, even if the cover has already arrived.
  const bool ready = isItemReadyToPlay();
  QVariantMap info{
      {NowPlayingInfoCenter::contentIdentifierKey, SBRadioLook::postId(*modelPlaying_)},
      {NowPlayingInfoCenter::titleKey, title},
      {NowPlayingInfoCenter::artistKey, QStringLiteral("@%1").arg(post ? post->username() : QString())},
      {NowPlayingInfoCenter::albumTitleKey,
       orWhenEmpty(album, SBCoreKitConstants::localizedString(QStringLiteral("Unknown Album")))},
      {NowPlayingInfoCenter::artworkKey,
       ready && !coverArt_.isNull() ? coverArt_ : sb_ImageNamed(QStringLiteral("NowPlayingDefault.png")).bitmap()},
      {NowPlayingInfoCenter::playbackStateKey, isPlayingItem() ? QStringLiteral("Playing") : QStringLiteral("Paused")},
  };
  if (ready) {
    info.insert(NowPlayingInfoCenter::playbackDurationKey, duration());
    // The default rate is the normal speed and stays 1.0 while paused; the playback state entry
    // tells the two apart.
    info.insert(NowPlayingInfoCenter::defaultPlaybackRateKey, 1.0);
    info.insert(NowPlayingInfoCenter::elapsedPlaybackTimeKey, progressTime());
  }
  return info;
}

void SBSonbrixRadioPlayer::updateNowPlayingCenter() {
  NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(nowPlayingInformation());
}

// Transport commands.

void SBSonbrixRadioPlayer::setupRemoteTransportControls() {
  auto& center = platform::services::RemoteCommandCenter::shared();
  std::weak_ptr<SBSonbrixRadioPlayer> weak = weak_from_this();
  // Turns a handler method into a callable that holds the player weakly. A command arriving after
  // the player is gone is answered with NoSuchContent.
  const auto target = [weak](CommandStatus (SBSonbrixRadioPlayer::*handler)()) {
    return [weak, handler] {
      const auto self = weak.lock();
      return self ? ((*self).*handler)() : CommandStatus::NoSuchContent;
    };
  };
  // On a second call the new targets are registered before the assignment releases the old ones.
  commandTargets_ = {
      center.addTarget(Command::Play, target(&SBSonbrixRadioPlayer::handlePlayCommand)),
      center.addTarget(Command::Pause, target(&SBSonbrixRadioPlayer::handlePauseCommand)),
      center.addTarget(Command::TogglePlayPause, target(&SBSonbrixRadioPlayer::handleTogglePlayPauseCommand)),
      center.addTarget(Command::NextTrack, target(&SBSonbrixRadioPlayer::handleNextCommand)),
      center.addTarget(Command::PreviousTrack, target(&SBSonbrixRadioPlayer::handlePreviousCommand))};
}

// The handles returned by addTarget are all that is kept of the registrations, so dropping them is
// how the commands are given up.
void SBSonbrixRadioPlayer::unRegisterRemoteTransportControls() { commandTargets_.clear(); }

// Separates a command that failed on an existing post from one that had no post to act on.
SBSonbrixRadioPlayer::CommandStatus SBSonbrixRadioPlayer::statusWhenRefused() const {
  return modelPlaying_ ? CommandStatus::CommandFailed : CommandStatus::NoSuchContent;
}

SBSonbrixRadioPlayer::CommandStatus SBSonbrixRadioPlayer::handlePlayCommand() {
  // Play during playback counts as refused, and so does pause while paused in the next handler;
  // the toggle below accepts both states.
  if (isPlayingItem()) return statusWhenRefused();
  play();
  return CommandStatus::Success;
}

SBSonbrixRadioPlayer::CommandStatus SBSonbrixRadioPlayer::handlePauseCommand() {
  if (!isPlayingItem()) return statusWhenRefused();
  pause();
  return CommandStatus::Success;
}

SBSonbrixRadioPlayer::CommandStatus SBSonbrixRadioPlayer::handleTogglePlayPauseCommand() {
  if (!modelPlaying_) return CommandStatus::NoSuchContent;
  if (isPlayingItem()) {
    pause();
    return CommandStatus::Success;
  }
  // A post still loading is answered with CommandFailed, since there is nothing to start yet.
  if (!isItemReadyToPlay()) return CommandStatus::CommandFailed;
  play();
  return CommandStatus::Success;
}

SBSonbrixRadioPlayer::CommandStatus SBSonbrixRadioPlayer::handleNextCommand() {
  // A wrap to the first post moved on all the same.
  const bool movedOn = playNextItem() || rowCount() > 0;
  // On the last of three rows playNextItem answers false after setting up row 0, but the row count
  // of 3 makes this a success. Only an empty list is refused.
  return movedOn ? CommandStatus::Success : statusWhenRefused();
}

SBSonbrixRadioPlayer::CommandStatus SBSonbrixRadioPlayer::handlePreviousCommand() {
  // Refused when the list is empty or the playing post is not in it; on row 0 the first post is
  // set up again and that counts as success.
  return playPreviousItem() ? CommandStatus::Success : statusWhenRefused();
}
