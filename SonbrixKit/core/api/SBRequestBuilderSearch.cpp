// The catalogue's search and notification requests.
#include "SonbrixKit/core/api/SBRequestBuilder.h"

#include "SonbrixKit/core/lists/SBActivityCollaboration.h"
#include "SonbrixKit/core/lists/SBActivityCount.h"
#include "SonbrixKit/core/lists/SBActivityFollowing.h"
#include "SonbrixKit/core/lists/SBActivityMe.h"
#include "SonbrixKit/core/lists/SBTagSearchResult.h"
#include "SonbrixKit/core/net/SBMapper.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "SonbrixKit/core/records/SBPageMapper.h"
#include "SonbrixKit/core/records/SBPagination.h"

namespace {

// Follow rows are the one kind that keepsMeRow accepts without a post.
const QString followType = QStringLiteral("follow");

// Comments and mentions are shown with their text: a row without one says nothing.
bool carriesItsComment(const QString& type, bool hasComment) {
  // Other types pass whatever hasComment says. A "like" without a comment gives true, a "comment"
  // or "mention" without one gives false.
  return (type != QStringLiteral("comment") && type != QStringLiteral("mention")) || hasComment;
}

// The order of the tests matters. A row without users is dropped whatever its type; a follow row
// is then accepted before posts are looked at, because it concerns a person and not a post. The
// remaining types need a post, and comments and mentions their text as well.
bool keepsMeRow(const SBActivityMe& row) {
  if (row.users().isEmpty()) return false;
  if (row.type == followType) return true;
  if (row.posts().isEmpty()) return false;
  return carriesItsComment(row.type, row.comment() != nullptr);
}

// There is no exception for follow rows here: a row without posts is dropped whatever its type.
// The acting user is a single name, so an empty name takes the place of the empty user list tested
// in keepsMeRow.
bool keepsFollowingRow(const SBActivityFollowing& row) {
  if (row.posts.isEmpty() || row.userName.isEmpty()) return false;
  return carriesItsComment(row.type, row.comment() != nullptr);
}

bool keepsCollaborationRow(const SBActivityCollaboration& row) {
  return !row.posts().isEmpty() && !row.users().isEmpty();
}

}  // namespace

// Takes the map by value, so adding the cursor leaves the caller's map alone. An "after" already
// in the map is replaced when a cursor is given. With no object to call on, request is reached
// through the class name, which also keeps it apart from the local variable.
SBRequestBuilder::Request SBRequestBuilder::search(QVariantMap parameters, Cursor after) {
  if (after) parameters.insert(QStringLiteral("after"), *after);
  Request request = SBRequestBuilder::request(QStringLiteral("GET"), QStringLiteral("search"));
  request->setParameters(parameters);
  return request;
}

// Sends no size, unlike the hashtag and song searches, which ask for 50. The page length is left
// to the server.
SBRequestBuilder::Request SBRequestBuilder::buildSearchUsername(const QString& username, Cursor after) const {
  Request request = search({{QStringLiteral("username"), username}}, after);
  request->setAcceptType(QStringLiteral("profiles"));
  request->setMapper(SBPagination::mapper<QXKUser>());
  return request;
}

// Shares the "search" path with the username and song searches. The query key, here "tag", says
// what is being searched for, and the accept type and mapper must match it.
SBRequestBuilder::Request SBRequestBuilder::buildSearchHashtag(const QString& tag, Cursor after) const {
  Request request = search({{QStringLiteral("tag"), tag}, {QStringLiteral("size"), 50}}, after);
  request->setAcceptType(QStringLiteral("tags"));
  request->setMapper(SBPagination::mapper<SBTagSearchResult>());
  return request;
}

// Results are posts labelled with songSearchLabel. The "collab" key is present when collabOnly is
// true and left out otherwise, so its presence carries the meaning and it must not be sent for
// false.
SBRequestBuilder::Request SBRequestBuilder::buildSearchSong(const QString& music, bool collabOnly, Cursor after) const {
  QVariantMap parameters{{QStringLiteral("music"), music}, {QStringLiteral("size"), 50}};
  // A flag without a value.
  if (collabOnly) parameters.insert(QStringLiteral("collab"), QVariant());
  Request request = search(parameters, after);
  request->setAcceptType(QStringLiteral("posts"));
  request->setMapper(labelledPosts(songSearchLabel));
  return request;
}

// The prefix is added to the query that page has made. Setting a fresh map with just the prefix
// would leave out the size of 60 and the cursor.
SBRequestBuilder::Request SBRequestBuilder::buildUsersForMentionPrefix(const QString& prefix, Cursor after) const {
  Request request = page(QStringLiteral("users/autocomplete"), 60, after);
  QVariantMap query = request->parameters();
  query.insert(QStringLiteral("prefix"), prefix);
  request->setParameters(query);
  request->setAcceptType(QStringLiteral("user-autocomplete"));
  request->setMapper(SBPagination::mapper<SBMediaPostCommentMention>());
  return request;
}

// Rows are tested by keepsMeRow while the page is mapped, so the result can hold fewer rows than
// the 50 asked for. A short page is therefore no proof that the list has ended.
SBRequestBuilder::Request SBRequestBuilder::buildNotificationsMe(Cursor after) const {
  Request request = page(QStringLiteral("notifications/me"), 50, after);
  request->setAcceptType(QStringLiteral("notifications-me"));
  request->setMapper(SBPageMapper::filtering<SBActivityMe>(keepsMeRow));
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::buildNotificationsFollows(Cursor after) const {
  Request request = page(QStringLiteral("notifications/following"), 50, after);
  request->setAcceptType(QStringLiteral("notifications-following"));
  request->setMapper(SBPageMapper::filtering<SBActivityFollowing>(keepsFollowingRow));
  return request;
}

// Filters like the other two notification lists, but keepsCollaborationRow looks at posts and
// users and ignores type and comment.
SBRequestBuilder::Request SBRequestBuilder::buildNotificationMeCollaborations(Cursor after) const {
  Request request = page(QStringLiteral("notifications/me/collaborations"), 50, after);
  request->setAcceptType(QStringLiteral("notifications-me-collaborations"));
  request->setMapper(SBPageMapper::filtering<SBActivityCollaboration>(keepsCollaborationRow));
  return request;
}

// Shares its path with buildNotificationMeCollaborations. The accept type sets the two apart, and
// the reply is mapped to one count object, so neither paging nor a row filter applies.
SBRequestBuilder::Request SBRequestBuilder::buildNotificationCount() const {
  Request request = this->request(QStringLiteral("GET"), QStringLiteral("notifications/me/collaborations"));
  request->setAcceptType(QStringLiteral("notifications-count"));
  request->setMapper(SBMapper::mapModel<SBActivityCount>());
  return request;
}

// The arguments come as profile then post, but the path wants post then profile: post "12" and
// profile "34" give collaborators/12/34/approve. Both are strings, so the compiler will not notice
// a swap.
SBRequestBuilder::Request SBRequestBuilder::buildNotificationCollabAccept(const QString& profileId,
                                                                          const QString& postId) const {
  Request request =
      this->request(QStringLiteral("PUT"),
                    QStringLiteral("collaborators/%1/%2/approve").arg(pathSegment(postId), pathSegment(profileId)));
  request->setAcceptType(QStringLiteral("collaborators-approve"));
  return request;
}

// Uses the same id order as buildNotificationCollabAccept, post before profile. The path ends in
// "delete" while the accept type says "decline", so the one cannot be derived from the other.
SBRequestBuilder::Request SBRequestBuilder::buildNotificationCollabIgnore(const QString& profileId,
                                                                          const QString& postId) const {
  Request request =
      this->request(QStringLiteral("DELETE"),
                    QStringLiteral("collaborators/%1/%2/delete").arg(pathSegment(postId), pathSegment(profileId)));
  request->setAcceptType(QStringLiteral("collaborators-decline"));
  return request;
}

// The post id in the path is all this sends: no JSON body is set and no mapper is attached.
// buildNotificationCollabShared works the same way.
SBRequestBuilder::Request SBRequestBuilder::buildNotificationCollabStarted(const QString& postId) const {
  Request request = postById(QStringLiteral("POST"), QStringLiteral("collaborators/%1/start"), postId);
  request->setAcceptType(QStringLiteral("collaborators-start"));
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::buildNotificationCollabShared(const QString& postId) const {
  Request request = postById(QStringLiteral("POST"), QStringLiteral("collaborators/%1/shared"), postId);
  request->setAcceptType(QStringLiteral("collaborators-shared"));
  return request;
}
