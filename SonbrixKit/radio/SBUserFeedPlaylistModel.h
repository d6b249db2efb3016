#pragma once

#include "SonbrixKit/core/api/SBSonbrixManagerRequest.h"
#include "SonbrixKit/social/models/SBFeedModel.h"

#include <QStringList>

#include <functional>

class SBMediaPost;

// One user's radio playlist, at most 50 posts, paged like any feed (its first page
// only). For the signed-in user's own playlist it also adds, removes and moves
// posts; the service keeps a playlist as an ordered list of post ids, and every
// change sends the whole new list. Another user's playlist is read only and shows
// that user's public posts; with `useOpenPosts` the list is that user's 10 latest
// public posts of this app instead. All signals are cold and deliver on the main
// thread. Made with std::make_shared; main thread.
class SBUserFeedPlaylistModel : public SBFeedModel {
 public:
  static constexpr int maximumPosts = 50;
  static constexpr int openPostsLimit = 10;
  static inline const QString limitMessage =
      QStringLiteral("Maximum number of 50 items reached, please remove an item to add this item");

  SBUserFeedPlaylistModel(std::shared_ptr<SBSessionModel> sessionModel, const QString& userId);

  platform::reactive::Signal loadFirstBatch() override { return loadUserPlayList(); }
  // One page of the playlist's posts; asks the service to compute the loudness of
  // the posts that have none yet.
  platform::reactive::Signal loadUserPlayList();
  // Puts `post` at the top of the signed-in user's own playlist, after reloading it:
  // completes empty when it is there already (or the playlist is not the user's),
  // fails with the limit message when the playlist is full. `index` is unused: the
  // top is the only place a post is added.
  platform::reactive::Signal addMediaPostToPlaylist(const std::shared_ptr<SBMediaPost>& post, int index);
  platform::reactive::Signal addPlaylistItem(const std::shared_ptr<SBMediaPost>& post);
  // Reloads the playlist and saves it without `post`: the loaded page follows once
  // the save succeeded; a failed save ends in its error and leaves `userPlaylist` as
  // the service has it.
  platform::reactive::Signal removeMediaPostFromPlaylist(const std::shared_ptr<SBMediaPost>& post);
  // Moves the post at `from` to `to` (counted without it) in the user's own
  // playlist; completes empty for indexes out of range, equal indexes, or a
  // playlist that is not the user's.
  platform::reactive::Signal reorderMediaPostAtIndex(int from, int to);

  const QString& userPlaylistID() const { return userPlaylistID_; }
  bool useOpenPosts() const { return useOpenPosts_; }
  void setUseOpenPosts(bool on) { useOpenPosts_ = on; }
  SBSonbrixManagerRequest request() const { return request_(); }
  const QStringList& userPlaylist() const { return userPlaylist_; }

 private:
  bool isSignedInUsersPlaylist() const;
  std::shared_ptr<SBUserFeedPlaylistModel> self();
  platform::reactive::Signal save(const QStringList& ids);

  QString userPlaylistID_;
  bool useOpenPosts_ = false;
  std::function<SBSonbrixManagerRequest()> request_;
  QStringList userPlaylist_;
};
