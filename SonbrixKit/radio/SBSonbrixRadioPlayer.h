#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/services/RemoteCommandCenter.h"

#include <QImage>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

class SBAsyncDatasource;
class SBAudioStreamingPlayer;
class SBFeedPostViewModel;
class SBFeedViewModel;
class SBSessionModel;
class SBUserFeedPlaylistModel;
class SBViewManager;

namespace platform::media {
class AudioOutput;
}
namespace platform::net {
class URLSessionTask;
}

// Plays posts' audio one after another like a radio: the signed-in user's playlist
// or another list the radio screen chose, with repeat (0 none, 1 the post, 2 the
// list, kept across launches) and shuffle, the desktop's now-playing information
// and transport commands, and the reactions to interruptions, unplugged headphones
// and inline feed videos. One object for the process (SBRadioFeature holds it); it
// keeps playing while no radio screen shows. Made with `create`; main thread.
class SBSonbrixRadioPlayer : public std::enable_shared_from_this<SBSonbrixRadioPlayer> {
 public:
  static inline const QString playingRadioItemNotification =
      QStringLiteral("com.sonbrix.sbSonbrixkPlayingRadioItemNotification");
  static constexpr qint64 noPlayIndex = std::numeric_limits<qint64>::max();
  static constexpr double fadeOutSeconds = 0.5;
  using Command = platform::services::RemoteCommandCenter::Command;
  using CommandStatus = platform::services::RemoteCommandCenter::Status;
  using ReadyBlock = std::function<void(bool ready)>;
  using FinishedItemBlock = std::function<void(const std::shared_ptr<SBFeedPostViewModel>& nowPlaying)>;
  using ProgressBlock = std::function<void(double seconds)>;
  using ListCannotPlayBlock = std::function<void()>;
  using PostSkippedBlock = std::function<void(const std::shared_ptr<SBFeedPostViewModel>& skipped)>;

  // With a null output, the default output.
  static std::shared_ptr<SBSonbrixRadioPlayer> create(std::shared_ptr<platform::media::AudioOutput> output = nullptr);
  ~SBSonbrixRadioPlayer();
  SBSonbrixRadioPlayer(const SBSonbrixRadioPlayer&) = delete;
  SBSonbrixRadioPlayer& operator=(const SBSonbrixRadioPlayer&) = delete;

  // Lists.
  const std::shared_ptr<SBSessionModel>& sessionModel() const { return sessionModel_; }
  void setSessionModel(std::shared_ptr<SBSessionModel> sessionModel) { sessionModel_ = std::move(sessionModel); }
  const std::shared_ptr<SBViewManager>& viewManager() const { return viewManager_; }
  void setViewManager(std::shared_ptr<SBViewManager> viewManager) { viewManager_ = std::move(viewManager); }
  // The signed-in user's playlist; null when nobody is signed in. Rebuilt after another user signs in.
  std::shared_ptr<SBUserFeedPlaylistModel> userPlaylistModel();
  void setupUserPlaylistView();
  const std::shared_ptr<SBFeedViewModel>& userPlaylistViewModel() const { return userPlaylistViewModel_; }
  void setViewModel(std::shared_ptr<SBFeedViewModel> viewModel);
  bool isPlayingUserPlaylist() const;
  std::shared_ptr<SBFeedViewModel> currentViewModel() const;
  std::shared_ptr<SBAsyncDatasource> currentDataSource() const;
  // The row of the post now playing in the current list; `noPlayIndex` when none.
  qint64 getCurrentPlayIndex() const;

  // Playback. A post set up holds paused once ready; the caller plays it, usually
  // from its ready block.
  void setupPlayerWithPostModel(std::shared_ptr<SBFeedPostViewModel> post);
  void setupAudioPlayer();
  void cleanupAudioStreamPlayer();
  void play();
  void pause();
  bool isPlayingItem() const;
  bool isItemReadyToPlay() const;
  double progressTime() const;
  double duration() const;
  void seekToProgressTime(double seconds);
  void reportProgress();
  void setNotificationInterval(double interval, ProgressBlock block);
  void removeProgressInterval();
  void performBlockWhenAssetLoaded(ReadyBlock block);
  void beginScrub();
  void scrubToValue(double seconds) { scrubValue_ = seconds; }
  void endScrub();
  void cleanupAudioPlayerBlocks();

  // Moving in the list. Next wraps to the first post and previous restarts the
  // first; both answer whether a post was set up.
  bool playNextItem();
  bool playPreviousItem();
  void shuffleItemsToPlay();
  void trackRepeatSong();

  // The desktop's now-playing information and transport commands.
  void updateNowPlayingCenter();
  QVariantMap nowPlayingInformation() const;
  void setupRemoteTransportControls();
  void unRegisterRemoteTransportControls();
  CommandStatus handlePlayCommand();
  CommandStatus handlePauseCommand();
  CommandStatus handleTogglePlayPauseCommand();
  CommandStatus handleNextCommand();
  CommandStatus handlePreviousCommand();

  int repeatMode() const { return repeatMode_; }
  // Kept in the settings, so the mode chosen is the mode at the next launch.
  void setRepeatMode(int mode);
  void setPerformBlockOnReadyToPlay(ReadyBlock block) { performBlockOnReadyToPlay_ = std::move(block); }
  void setPerformBlockOnFinishedItemPlay(FinishedItemBlock block) {
    performBlockOnFinishedItemPlay_ = std::move(block);
  }
  // Called after the finished block's nil when the radio stopped because no post of
  // the list could be played, one after another.
  void setPerformBlockOnListCannotPlay(ListCannotPlayBlock block) { performBlockOnListCannotPlay_ = std::move(block); }
  // Called with a post whose audio could not be played, as the radio moves past it
  // to the next one (before the finished block announces that one).
  void setPerformBlockOnPostSkipped(PostSkippedBlock block) { performBlockOnPostSkipped_ = std::move(block); }
  const std::shared_ptr<SBFeedPostViewModel>& modelPlaying() const { return modelPlaying_; }
  const std::shared_ptr<SBAudioStreamingPlayer>& audioPlayer() const { return audioPlayer_; }
  const QImage& coverArt() const { return coverArt_; }

 private:
  explicit SBSonbrixRadioPlayer(std::shared_ptr<platform::media::AudioOutput> output);
  void observeOutside();
  void checkCleanupUserModel();
  std::shared_ptr<SBFeedPostViewModel> postAt(qint64 row) const;
  qint64 rowCount() const;
  void postEnded();
  void moveOnFrom(qint64 index);
  void notePostCannotPlay();
  void setUpAndAnnounce(qint64 row);
  void announce(const std::shared_ptr<SBFeedPostViewModel>& post);
  void postPlayingNotification();
  void loadCoverArt(const QUrl& url);
  CommandStatus statusWhenRefused() const;

  std::shared_ptr<platform::media::AudioOutput> output_;
  bool wasPlayingBeforeScrub_ = false;
  int repeatMode_ = 0;
  std::shared_ptr<SBUserFeedPlaylistModel> userPlaylistModel_;
  ReadyBlock performBlockOnReadyToPlay_;
  FinishedItemBlock performBlockOnFinishedItemPlay_;
  ListCannotPlayBlock performBlockOnListCannotPlay_;
  PostSkippedBlock performBlockOnPostSkipped_;
  ProgressBlock progressNotificationBlock_;
  std::shared_ptr<SBAudioStreamingPlayer> audioPlayer_;
  std::shared_ptr<SBViewManager> viewManager_;
  std::shared_ptr<SBSessionModel> sessionModel_;
  std::shared_ptr<SBFeedViewModel> viewModel_;
  std::shared_ptr<SBFeedViewModel> userPlaylistViewModel_;
  std::shared_ptr<SBFeedPostViewModel> modelPlaying_;
  std::shared_ptr<SBAsyncDatasource> dataSourceLastPlayed_;
  std::shared_ptr<SBAsyncDatasource> dataSourceUserPlaylist_;
  QImage coverArt_;
  QUrl coverArtURL_;
  std::shared_ptr<platform::net::URLSessionTask> coverArtTask_;
  double scrubValue_ = 0;
  ProgressBlock scrubProgressNotificationBlock_;
  // Posts that could not play since one last did: past a whole list of them the radio stops.
  qint64 unplayablePosts_ = 0;
  std::vector<platform::foundation::Observation> observations_;
  std::vector<std::shared_ptr<void>> commandTargets_;
};
