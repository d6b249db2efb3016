#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObserverList.h"
#include "platform/media/Player.h"

#include <QtGlobal>

#include <functional>
#include <limits>
#include <memory>

class SBAsyncDatasource;
class SBFeedPostViewModel;
class SBFeedViewModel;

namespace platform::media {
class PlayerItem;
class URLAsset;
}  // namespace platform::media

// Plays the videos of a feed's posts one at a time, down the list of its data
// source's section 0: one platform player per post, made anew at each change. It
// never starts playing by itself; its owner does, from the ready callback. At the
// end of a post the next one is loaded (the list does not wrap there); next wraps to
// the first post, previous stops at the first. Made with make_shared; main thread.
class SBFeaturedPostMediaPlayer : public std::enable_shared_from_this<SBFeaturedPostMediaPlayer> {
 public:
  // Ready (true) or failed (false) for the current post.
  using ReadyBlock = std::function<void(bool ready)>;
  // The post just loaded after a move down the list, or null when playback stops.
  using FinishedBlock = std::function<void(const std::shared_ptr<SBFeedPostViewModel>& next)>;
  using ProgressBlock = std::function<void(double seconds)>;
  static constexpr qint64 notFound = std::numeric_limits<qint64>::max();

  SBFeaturedPostMediaPlayer() = default;
  ~SBFeaturedPostMediaPlayer();
  SBFeaturedPostMediaPlayer(const SBFeaturedPostMediaPlayer&) = delete;
  SBFeaturedPostMediaPlayer& operator=(const SBFeaturedPostMediaPlayer&) = delete;

  const std::shared_ptr<SBFeedViewModel>& viewModel() const { return viewModel_; }
  // The list, paged by a new data source over it.
  void setViewModel(std::shared_ptr<SBFeedViewModel> viewModel);
  const std::shared_ptr<SBAsyncDatasource>& dataSource() const { return dataSource_; }
  const std::shared_ptr<SBFeedPostViewModel>& modelPlaying() const { return modelPlaying_; }
  const std::shared_ptr<platform::media::Player>& avPlayer() const { return avPlayer_; }

  void setPerformBlockOnReadyToPlay(ReadyBlock block) { performBlockOnReadyToPlay_ = std::move(block); }
  void setPerformBlockOnFinishedItemPlay(FinishedBlock block) { performBlockOnFinishedItemPlay_ = std::move(block); }

  // Drops the current post's player and loads `post`'s video (nothing for null).
  void setupPlayerWithPostModel(std::shared_ptr<SBFeedPostViewModel> post);
  void play();
  void pause();
  bool isPlayingItem() const;
  // Seconds, never below 0; 0 without a player.
  double progressTime() const;
  // Seconds; not a number while unknown or without an item.
  double duration() const;
  void seekToProgressTime(double seconds);
  // `block` gets the position every `seconds` (1 s when 0 or less) while a player exists.
  void setNotificationInterval(double seconds, ProgressBlock block);
  void reportProgress();
  // The current post's row, or `notFound`.
  qint64 getCurrentPlayIndex() const;
  // False when nothing moved, or when next wrapped to the first post.
  bool playNextItem();
  bool playPreviousItem();

 private:
  qint64 rowCount() const;
  std::shared_ptr<SBFeedPostViewModel> postAt(qint64 row) const;
  void loadVideo();
  void videoLoaded();
  void itemEnded();
  void moveTo(qint64 row);
  void addTimeObserver();
  void removeTimeObserver();
  void dropPlayer();

  std::shared_ptr<SBFeedViewModel> viewModel_;
  std::shared_ptr<SBAsyncDatasource> dataSource_;
  std::shared_ptr<SBFeedPostViewModel> modelPlaying_;
  std::shared_ptr<platform::media::URLAsset> assetToPlay_;
  std::shared_ptr<platform::media::PlayerItem> assetPlayerItem_;
  std::shared_ptr<platform::media::Player> avPlayer_;
  platform::media::Player::TimeObserver timeObserver_{};
  double interval_ = 1;
  ReadyBlock performBlockOnReadyToPlay_;
  FinishedBlock performBlockOnFinishedItemPlay_;
  ProgressBlock progressNotificationBlock_;
  platform::foundation::Observation itemStatus_;
  platform::foundation::Observation itemEnd_;
};
