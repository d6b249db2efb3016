/*
 * Loads one user's playlist and, for the signed-in user, edits it by sending a whole new id list.
 * A load turns the fetched page into the ids in `userPlaylist_`, which the edits start from.
 * Adding and removing reload first; moving works on the ids already held, so it needs an earlier
 * load. Edits end in `save`, which replaces the held ids only after the service has answered.
 */
#include "SonbrixKit/radio/SBUserFeedPlaylistModel.h"

#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"

using platform::reactive::Signal;

namespace {

// Gives null when the variant holds some other type, so callers test the result.
std::shared_ptr<SBMediaPost> postOf(const QVariant& value) { return value.value<std::shared_ptr<SBMediaPost>>(); }

QStringList idsOf(const SBPagination& page) {
  QStringList ids;
  for (const QVariant& value : page.data) {
    // Null entries are skipped, so the list can be shorter than the page.
    if (const auto post = postOf(value)) ids.append(post->id);
  }
  return ids;
}

}  // namespace

SBUserFeedPlaylistModel::SBUserFeedPlaylistModel(std::shared_ptr<SBSessionModel> sessionModel, const QString& userId)
    : SBFeedModel(std::move(sessionModel), SBCoreKitConstants::localizedString(QStringLiteral("Playlist"))),
      userPlaylistID_(userId) {
  // Reads the switch on every run, so it may change after creation.
  request_ = [this] {
    // The lambda captures plain `this`: an owning pointer stored in the model's own member would
    // keep the model alive for good, and `shared_from_this` does not work yet in a constructor.
    const auto manager = SBModelServices::sonbrixManager(*this);
    if (!manager) return SBSonbrixManagerRequest::empty();
    return useOpenPosts_ ? manager->userPublicPostsForApp(userPlaylistID_, openPostsLimit)
                         : manager->userPlaylistPosts(userPlaylistID_);
  };
}

// Deferred work captures this pointer, so the model outlives a running signal.
std::shared_ptr<SBUserFeedPlaylistModel> SBUserFeedPlaylistModel::self() {
  return std::static_pointer_cast<SBUserFeedPlaylistModel>(shared_from_this());
}

bool SBUserFeedPlaylistModel::isSignedInUsersPlaylist() const {
  return SBModelServices::userIsRegistered(*this) && session()->userIsLoggedInUser(userPlaylistID_);
}

Signal SBUserFeedPlaylistModel::loadUserPlayList() {
  return Signal::defer([self = self()] {
    return self->request_().next().deliverOn(SBModelSchedulers::main()).map([self](const QVariant& value) {
      const auto loaded = value.value<std::shared_ptr<SBPagination>>();
      if (!loaded) return value;
      // Works on a copy, so the filter below leaves the request's own page object as it was.
      auto page = std::make_shared<SBPagination>(*loaded);
      QStringList unlevelled;
      for (const QVariant& item : page->data) {
        const auto post = postOf(item);
        if (post && !post->replayGain.contains(QStringLiteral("avg"))) unlevelled.append(post->id);
      }
      const auto manager = SBModelServices::sonbrixManager(*self);
      // Started on the side: the page goes on without waiting for the result.
      if (manager && !unlevelled.isEmpty()) manager->postsComputePostsReplayGain(unlevelled).subscribe({});
      // With no session the playlist counts as another user's, so only featured posts stay.
      if (!self->useOpenPosts_ && !(self->session() && self->session()->userIsLoggedInUser(self->userPlaylistID_))) {
        page->data.removeIf([](const QVariant& item) {
          const auto post = postOf(item);
          return !post || !post->featured;
        });
      }
      // Taken after the filter, so the ids match the page that is sent on.
      self->userPlaylist_ = idsOf(*page);
      return QVariant::fromValue(page);
    });
  });
}

Signal SBUserFeedPlaylistModel::addMediaPostToPlaylist(const std::shared_ptr<SBMediaPost>& post, int) {
  return Signal::defer([self = self(), post] {
    if (!self->isSignedInUsersPlaylist() || !post) return Signal::empty();
    // The add starts once the load completes, so its duplicate and limit checks see fresh ids.
    return self->loadUserPlayList().ignoreValues().then([self, post] { return self->addPlaylistItem(post); });
  });
}

Signal SBUserFeedPlaylistModel::addPlaylistItem(const std::shared_ptr<SBMediaPost>& post) {
  return Signal::defer([self = self(), post] {
    // Tested before the limit, so a post already in a full playlist completes empty instead of
    // failing.
    if (!post || self->userPlaylist_.contains(post->id)) return Signal::empty();
    // With 49 ids the add goes through and makes 50; with 50 it is refused.
    if (self->userPlaylist_.size() >= maximumPosts) {
      return Signal::error(SBErrorDomain::root().message(SBCoreKitConstants::localizedString(limitMessage),
                                                         SBCoreKitConstants::localizedString(QStringLiteral(" "))));
    }
    return self->save(QStringList{post->id} + self->userPlaylist_);
  });
}

Signal SBUserFeedPlaylistModel::removeMediaPostFromPlaylist(const std::shared_ptr<SBMediaPost>& post) {
  return Signal::defer([self = self(), post] {
    if (!self->isSignedInUsersPlaylist() || !post) return Signal::empty();
    return self->loadUserPlayList().flattenMap([self, post](const QVariant& page) {
      QStringList shortened = self->userPlaylist_;
      // Nothing was removed, so no save is sent and the page passes through.
      if (shortened.removeAll(post->id) == 0) return Signal::value(page);
      // The page was loaded before the save and still holds `post`; `userPlaylist_` no longer
      // does.
      return self->save(shortened).ignoreValues().then([page] { return Signal::value(page); });
    });
  });
}

Signal SBUserFeedPlaylistModel::reorderMediaPostAtIndex(int from, int to) {
  return Signal::defer([self = self(), from, to] {
    // Before a load the count is 0, so no index is in range.
    const int count = static_cast<int>(self->userPlaylist_.size());
    const bool inRange = from >= 0 && to >= 0 && from < count && to < count;
    // Another user's playlist would be sent as the signed-in user's own.
    if (!self->isSignedInUsersPlaylist() || !inRange || from == to) return Signal::empty();
    QStringList moved = self->userPlaylist_;
    // Moving 0 to 2 in A B C D first leaves B C D, then gives B C A D.
    moved.insert(to, moved.takeAt(from));
    return self->save(moved);
  });
}

Signal SBUserFeedPlaylistModel::save(const QStringList& ids) {
  const auto manager = SBModelServices::sonbrixManager(*this);
  if (!manager) return Signal::error(SBModelServices::noActiveSession());
  // `doNext` runs only on a value, so a failed save leaves the held ids unchanged.
  return manager->userAddPlaylistPosts(ids)
      .deliverOn(SBModelSchedulers::main())
      .doNext([self = self(), ids](const QVariant&) { self->userPlaylist_ = ids; });
}
