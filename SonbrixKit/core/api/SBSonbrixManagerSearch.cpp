// The API manager's search and notification operations.
#include "SonbrixKit/core/api/SBSonbrixManager.h"

#include "SonbrixKit/core/api/SBUserSession.h"
#include "SonbrixKit/core/net/SBProvider.h"

using platform::reactive::Signal;
using Cursor = SBRequestBuilder::Cursor;

SBSonbrixManagerRequest SBSonbrixManager::searchUsername(const QString& username) const {
  // An empty name is answered without a request: the first page and the pages after it complete at
  // once with no values. The hashtag and song searches keep the same rule.
  if (username.isEmpty()) return SBSonbrixManagerRequest::empty();
  return paged(
      [builder = requestBuilder_, username](Cursor after) { return builder->buildSearchUsername(username, after); });
}

SBSonbrixManagerRequest SBSonbrixManager::searchHashTags(const QString& tag) const {
  if (tag.isEmpty()) return SBSonbrixManagerRequest::empty();
  return paged([builder = requestBuilder_, tag](Cursor after) { return builder->buildSearchHashtag(tag, after); });
}

SBSonbrixManagerRequest SBSonbrixManager::searchSong(const QString& music) const {
  if (music.isEmpty()) return SBSonbrixManagerRequest::empty();
  // The false flag is all that sets this search apart from searchCollabSong, which passes true to
  // the same builder method.
  return paged(
      [builder = requestBuilder_, music](Cursor after) { return builder->buildSearchSong(music, false, after); });
}

SBSonbrixManagerRequest SBSonbrixManager::searchCollabSong(const QString& music) const {
  if (music.isEmpty()) return SBSonbrixManagerRequest::empty();
  return paged(
      [builder = requestBuilder_, music](Cursor after) { return builder->buildSearchSong(music, true, after); });
}

SBSonbrixManagerRequest SBSonbrixManager::usersForMentionPrefix(const QString& prefix) const {
  // An empty prefix is not cut short here, unlike an empty search text: the request is built with
  // it.
  return paged(
      [builder = requestBuilder_, prefix](Cursor after) { return builder->buildUsersForMentionPrefix(prefix, after); });
}

SBSonbrixManagerRequest SBSonbrixManager::notificationMe() const {
  return paged([builder = requestBuilder_](Cursor after) { return builder->buildNotificationsMe(after); });
}

SBSonbrixManagerRequest SBSonbrixManager::notificationFollows() const {
  return paged([builder = requestBuilder_](Cursor after) { return builder->buildNotificationsFollows(after); });
}

SBSonbrixManagerRequest SBSonbrixManager::notificationCollab() const {
  return paged([builder = requestBuilder_](Cursor after) { return builder->buildNotificationMeCollaborations(after); });
}

Signal SBSonbrixManager::notificationCount() const {
  // The session is looked at on each subscription, so one signal kept by a caller follows later
  // sign-ins and sign-outs.
  return Signal::defer([provider = provider_, builder = requestBuilder_, session = session_] {
    const auto signedIn = session.lock();
    // Signed out, the signal completes without a value and without an error. A subscriber must not
    // wait for a count to learn that the call is over.
    if (!signedIn || !signedIn->isLoggedIn()) return Signal::empty();
    return provider->request(builder->buildNotificationCount());
  });
}

Signal SBSonbrixManager::notificationCollabAccept(const QString& profileId, const QString& postId) const {
  return send(requestBuilder_->buildNotificationCollabAccept(profileId, postId));
}

Signal SBSonbrixManager::notificationCollabIgnore(const QString& profileId, const QString& postId) const {
  return send(requestBuilder_->buildNotificationCollabIgnore(profileId, postId));
}

Signal SBSonbrixManager::notificationCollabStart(const QString& postId) const {
  return send(requestBuilder_->buildNotificationCollabStarted(postId));
}
