// The API manager's user and account operations.
#include "SonbrixKit/core/api/SBSonbrixManager.h"

#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/api/SBUserChanges.h"
#include "SonbrixKit/core/api/SBUserSession.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/foundation/SBSignalOperators.h"
#include "SonbrixKit/core/net/SBProvider.h"
#include "SonbrixKit/core/records/QXKUser.h"

#include <QUrl>

using platform::reactive::Scheduler;
using platform::reactive::Signal;
using Cursor = SBRequestBuilder::Cursor;

namespace {

// The answer of `read` (a read of the user's record), read again for as long as the
// user was changed while it was under way. Judged on the main scheduler, where the
// changes are made.
Signal readUnchanged(const std::function<Signal()>& read, const std::shared_ptr<const SBUserChanges>& changes,
                     const QString& profileId, const std::shared_ptr<Scheduler>& main) {
  return Signal::defer([read, changes, profileId, main] {
    // The count must be taken before the read starts; taken later, it would miss a change made
    // during the read.
    const quint64 before = changes->count(profileId);
    return read().deliverOn(main).flattenMap([read, changes, profileId, main, before](const QVariant& user) {
      // If the count was 4 before the read and is 5 when the answer arrives, the answer may
      // predate the change, so it is dropped and the whole read starts over with a fresh count.
      // This repeats until a read passes without a change or fails.
      return changes->count(profileId) == before ? Signal::value(user) : readUnchanged(read, changes, profileId, main);
    });
  });
}

}  // namespace

// A password or token never travels over plain http, not even to a test host.
Signal SBSonbrixManager::withCredentials(const SBRequestBuilder::Request& request) const {
  // The check comes before send, so a request refused here never reaches the provider. The caller
  // gets the refusal as an error of the signal.
  if (QUrl(provider_->baseURL()).scheme() != QStringLiteral("https")) {
    return Signal::error(SBError::shared().errorWithErrorCodeFailureReason(
        SBError::badRequestCode, QStringLiteral("Credentials are sent only over https")));
  }
  return send(request);
}

Signal SBSonbrixManager::changingUsers(const QStringList& profileIds, const Signal& change) const {
  return Signal::defer([changes = userChanges_, profileIds, change] {
    changes->mark(profileIds);
    // The second mark, when the change ends, is needed for reads that began after the first one.
    // Such a read starts with the new count and could still return the old record; the second mark
    // makes its count differ, and readUnchanged reads again.
    return change.finally([changes, profileIds] { changes->mark(profileIds); });
  });
}

// Both ends of a follow change: the followed user's followers and the signed-in
// user's following.
Signal SBSonbrixManager::changeFollow(const QString& profileId, bool follow,
                                      const SBRequestBuilder::Request& request) const {
  // Shared between the two steps below: the local change stores here what it did to the cache, and
  // a failed request uses it for the rollback.
  const auto cached = std::make_shared<SBSessionCache::Change>();
  const auto following = [session = session_, profileId](bool on) {
    if (const auto signedIn = session.lock()) signedIn->changeFollowing(profileId, on);
  };
  // The follow shows locally before the service has answered. Session and cache are changed
  // together on the main scheduler.
  const Signal changed = onMain([cache = sessionCache_, profileId, follow, cached, following] {
    following(follow);
    *cached = cache->change(profileId, SBSessionCache::followType, follow);
    return QVariant();
  });
  // If the request fails, both local changes are taken back: the session gets the opposite value
  // and the cache is rolled back from the stored change.
  const Signal sent = undoneOnFailure(send(request), [cache = sessionCache_, follow, cached, following] {
    following(!follow);
    cache->rollback(*cached);
  });
  const auto signedIn = session_.lock();
  // The request is sent only after the local change, so the undo has a stored change to work with.
  // Both users are marked, because the records of both are affected; with no session the second id
  // is empty.
  return changingUsers({profileId, signedIn ? signedIn->userId() : QString()}, changed.then([sent] { return sent; }));
}

Signal SBSonbrixManager::userLogin(const QString& email, const QString& password) const {
  return withCredentials(requestBuilder_->buildUserLogin(email, password));
}

Signal SBSonbrixManager::userRegister(const QString& email, const QString& password) const {
  return withCredentials(requestBuilder_->buildUserRegister(email, password, settings_.deviceIDFV()));
}

Signal SBSonbrixManager::userRegisterAnonymously() const {
  return withCredentials(requestBuilder_->buildUserRegisterAnonymously());
}

Signal SBSonbrixManager::userForgotPassword(const QString& email) const {
  // A not-found error in the shared error domain is the one paired with the localized "Account
  // does not exist" text.
  return SBSignalOperators::localizeError(send(requestBuilder_->buildUserForgotPassword(email)),
                                          SBCoreKitConstants::localizedString(QStringLiteral("Account does not exist")),
                                          SBError::shared().domain(), SBError::notFoundCode);
}

Signal SBSonbrixManager::userLogout(const QString& accessToken) const {
  // Without a token there is nothing to log out, so the signal completes at once and no request is
  // sent.
  if (accessToken.isEmpty()) return Signal::empty();
  return withCredentials(requestBuilder_->buildUserLogout(accessToken)).ignoreValues();
}

Signal SBSonbrixManager::userCloseAccount(const QString& profileId) const {
  return send(requestBuilder_->buildUserCloseAccount(profileId));
}

Signal SBSonbrixManager::userGet(const QString& profileId) const {
  // A function and not a ready signal, because readUnchanged may need to send the request more
  // than once.
  const auto read = [provider = provider_, builder = requestBuilder_, profileId] {
    return provider->request(builder->buildUserGet(profileId));
  };
  // The session is updated only after readUnchanged has accepted the answer, so a record overtaken
  // by a change does not replace the signed-in user. Records of other users pass through and leave
  // the session as it is.
  return readUnchanged(read, userChanges_, profileId, schedulers_.main)
      .doNext([session = session_](const QVariant& value) {
        const auto user = value.value<std::shared_ptr<QXKUser>>();
        const auto signedIn = session.lock();
        if (user && signedIn && signedIn->userIsLoggedInUser(user->userId)) signedIn->setUser(user);
      });
}

Signal SBSonbrixManager::userPatch(const std::shared_ptr<QXKUser>& user) const {
  const QString pushToken = settings_.pushToken();
  // The token is written into the caller's own user object, which keeps it after the call. With no
  // stored token the user's existing one is left in place.
  if (!pushToken.isEmpty()) user->pushToken = pushToken;
  return changingUsers({user->userId}, send(requestBuilder_->buildUserPatch(*user)));
}

Signal SBSonbrixManager::userPatchDeviceIDFV(const QXKUser& user, const QString& deviceIDFV) const {
  return send(requestBuilder_->buildUserPatchDeviceIDFV(user, deviceIDFV));
}

Signal SBSonbrixManager::userFollow(const QString& profileId) const {
  return changeFollow(profileId, true, requestBuilder_->buildUserFollow(profileId));
}

Signal SBSonbrixManager::userUnfollow(const QString& profileId) const {
  return changeFollow(profileId, false, requestBuilder_->buildUserUnFollow(profileId));
}

SBSonbrixManagerRequest SBSonbrixManager::userFollows(const QString& profileId) const {
  return paged(
      [builder = requestBuilder_, profileId](Cursor after) { return builder->buildUserFollows(profileId, after); });
}

SBSonbrixManagerRequest SBSonbrixManager::userFollowedBy(const QString& profileId) const {
  return paged(
      [builder = requestBuilder_, profileId](Cursor after) { return builder->buildUserFollowedBy(profileId, after); });
}

SBSonbrixManagerRequest SBSonbrixManager::userCollaboratesWith(const QString& profileId) const {
  return paged([builder = requestBuilder_, profileId](Cursor after) {
    return builder->buildUserCollaboratesWith(profileId, after);
  });
}

SBSonbrixManagerRequest SBSonbrixManager::userFeedGet() const {
  return paged([builder = requestBuilder_](Cursor after) { return builder->buildUserFeed(after); });
}

SBSonbrixManagerRequest SBSonbrixManager::userPlaylistPosts(const QString& profileId) const {
  return paged([builder = requestBuilder_, profileId](Cursor after) {
    return builder->buildUserPlaylistPosts(profileId, after);
  });
}

Signal SBSonbrixManager::userAddPlaylistPosts(const QStringList& postIds) const {
  // Runs alongside the addition; how it ends does not concern it.
  postsComputePostsReplayGain(postIds).subscribe({});
  // The replay gain request above is already subscribed to when this method returns, while the
  // addition is left for the caller to subscribe to.
  return send(requestBuilder_->buildUserAddPlaylist(postIds));
}

Signal SBSonbrixManager::postsComputePostsReplayGain(const QStringList& postIds) const {
  return send(requestBuilder_->buildPostsComputeReplayGain(postIds));
}

Signal SBSonbrixManager::userComputePostsReplayGain(const QString& profileId) const {
  return send(requestBuilder_->buildUserComputeReplayGain(profileId));
}

Signal SBSonbrixManager::userReport(const QString& profileId, qint64 reasonId) const {
  return send(requestBuilder_->buildUserReport(profileId, reasonId));
}

Signal SBSonbrixManager::userBlock(const QString& profileId) const {
  return send(requestBuilder_->buildUserBlock(profileId));
}

Signal SBSonbrixManager::userUnblock(const QString& profileId) const {
  return send(requestBuilder_->buildUserUnblock(profileId));
}
