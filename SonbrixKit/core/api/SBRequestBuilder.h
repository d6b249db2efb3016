#pragma once

#include "SonbrixKit/core/net/SBSonbrixRequest.h"
#include "platform/net/URLSession.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>

#include <memory>
#include <optional>

class SBFilePart;
class SBMapper;
class SBMediaPost;
struct SBMediaPostMusic;
class QXKUser;
class SBContent;
class SBSonbrixFilterBuilder;

// The catalogue of the service's API: one request record per operation, with its
// method, path, query, body, media types, mapper and cache information. Every id
// that goes into a path is escaped as one path segment, so "../x" or "a/b" can
// never reach another resource; fixed path parts are added after escaping. Query
// values are escaped by the provider, so no value can add a parameter. Paged
// requests take the cursor of the page before, and carry it under "after" only
// when one is given. Holds no state; each call answers a new record.
class SBRequestBuilder {
 public:
  using Request = std::shared_ptr<SBSonbrixRequest>;
  using Cursor = std::optional<qint64>;

  // Labels the posts of a list carry in `requestedFrom`.
  static inline const QString feedLabel = QStringLiteral("feed");
  static inline const QString playlistLabel = QStringLiteral("playlist");
  static inline const QString featuredLabel = QStringLiteral("featured");
  static inline const QString promotedLabel = QStringLiteral("promoted");
  static inline const QString collaborationsLabel = QStringLiteral("collaborations");
  static inline const QString popularLabel = QStringLiteral("popular");
  static inline const QString trendingLabel = QStringLiteral("trending");
  static inline const QString openCollabsLabel = QStringLiteral("openCollabs");
  static inline const QString relatedCollabsLabel = QStringLiteral("relatedCollabs");
  static inline const QString userPostsLabel = QStringLiteral("userPosts");
  static inline const QString userAppPostsLabel = QStringLiteral("userAppPosts");
  static inline const QString userAppPublicPostsLabel = QStringLiteral("userAppPublicPosts");
  static inline const QString userCollabPostsLabel = QStringLiteral("userCollabPosts");
  static inline const QString suggestedFollowingLabel = QStringLiteral("suggestedFollowing");
  static inline const QString songSearchLabel = QStringLiteral("SongSearch");

  static inline const QString configCacheKey = QStringLiteral("co.sonbrix.SBSonbrixConfigEndpoint");
  static inline const QString categoriesCacheKey = QStringLiteral("co.sonbrix.SBSonbrixCategories");

  // `id` as one escaped path segment.
  static QString pathSegment(const QString& id);

  // Posts' own paths: "<type>s/<id>", "<type>-description" and
  // "<type>-description-update" for the post's `postType`.
  static QString mediaPostPath(const SBMediaPost& post);
  static QString mediaPostAccept(const SBMediaPost& post);
  static QString mediaPostContentType(const SBMediaPost& post);

  // Configuration and single posts.
  Request buildConfigGet() const;
  Request buildPostGet(const QString& postId) const;
  Request buildPostDelete(const QString& postId) const;
  Request buildPostVisibilityChange(const SBMediaPost& post, bool makePublic) const;
  Request buildPostLike(const QString& postId) const;
  Request buildPostUnLike(const QString& postId) const;
  // Follows the post's owner and then each collaborator, in one request.
  Request buildPostFollow(const SBMediaPost& post) const;
  Request buildPostLikes(const QString& postId, Cursor after) const;
  Request buildPostRequestCollaborate(const QString& postId) const;
  Request buildPostRemoveRequestCollaborate(const QString& postId) const;
  Request buildPostReport(const QString& postId, qint64 reasonId) const;
  Request buildPostUpdate(const QString& postId, const QString& caption) const;
  Request buildPostMusicUpdate(const SBMediaPostMusic& music, const QString& postId) const;
  // The dictionaries travel as compact JSON text.
  Request buildPostAdCampaignUpdate(const QVariantMap& adCampaign, const QString& postId) const;
  Request buildPostAppdataUpdate(const QVariantMap& appData, const QString& postId) const;
  Request buildPostHide(const QString& postId) const;
  Request buildPostPromote(const QString& postId) const;
  Request buildPostUnpromote(const QString& postId) const;
  // Creates the post `content` describes for `profileId`: its upload copy, without
  // local media addresses, answered with an SBVideoResult or SBPhotoResult by the
  // content's kind. The content gets empty app data and loudness when it has none.
  Request buildPostCreate(SBContent& content, const QString& profileId) const;

  // Comments and reports.
  Request buildCommentPost(const QString& postId, const QString& comment) const;
  Request buildCommentDelete(const QString& commentId, const QString& postId) const;
  Request buildCommentReport(const QString& commentId, qint64 reasonId) const;
  Request buildCommentsForPost(const QString& postId, Cursor after) const;
  // `type` is "post", "comment" or "user".
  Request buildReportingReasonsForType(const QString& type) const;

  // Feeds and discovery.
  Request buildFeaturedPosts(Cursor after) const;
  Request buildPromotedPosts(Cursor after) const;
  Request buildCollaborativePosts(Cursor after, qint64 size) const;
  // "hashtag" and "appId" are sent only when given.
  Request buildPopularPosts(const std::optional<QString>& hashtag, Cursor after,
                            const std::optional<QString>& appId) const;
  Request buildTrendingPosts(const std::optional<QString>& hashtag, Cursor after,
                             const std::optional<QString>& appId) const;
  // The app id is not sent: the list is the service's whole.
  Request buildOpenCollabPosts(Cursor after, const std::optional<QString>& appId) const;
  Request buildRelatedCollabPosts(const QString& postId, Cursor after) const;
  Request buildUserLikedPosts(const QString& profileId, Cursor after) const;
  Request buildUserLikesPosts(const QString& profileId, Cursor after) const;
  Request buildUserPosts(const QString& profileId, Cursor after) const;
  Request buildUserAppPosts(const QString& profileId, Cursor after) const;
  Request buildUserAppPublicPosts(const QString& profileId, qint64 limit) const;
  Request buildUserCollaborations(const QString& profileId, Cursor after) const;
  Request buildUserStartedCollaborativePosts(const QString& userId, Cursor after) const;
  Request buildUserCollaborationsRequested(Cursor after) const;
  Request buildTrendingHashtags() const;
  Request buildPopularHashtags() const;
  Request buildChannelsGet() const;
  Request buildSuggestedFollowingPosts() const;
  Request buildSuggestedFollowingUsers() const;
  Request buildFilter(const SBSonbrixFilterBuilder& filter) const;

  // Search and notifications.
  Request buildSearchUsername(const QString& username, Cursor after) const;
  Request buildSearchHashtag(const QString& tag, Cursor after) const;
  // `collabOnly` adds the parameter "collab", which has no value.
  Request buildSearchSong(const QString& music, bool collabOnly, Cursor after) const;
  Request buildUsersForMentionPrefix(const QString& prefix, Cursor after) const;
  Request buildNotificationsMe(Cursor after) const;
  Request buildNotificationsFollows(Cursor after) const;
  Request buildNotificationMeCollaborations(Cursor after) const;
  Request buildNotificationCount() const;
  // The path names the post first, then the requester.
  Request buildNotificationCollabAccept(const QString& profileId, const QString& postId) const;
  Request buildNotificationCollabIgnore(const QString& profileId, const QString& postId) const;
  Request buildNotificationCollabStarted(const QString& postId) const;
  Request buildNotificationCollabShared(const QString& postId) const;

  // Users and accounts.
  Request buildUserLogin(const QString& email, const QString& password) const;
  // `deviceId` (the vendor identifier) goes as "X-Device-ID" when it is not empty.
  Request buildUserRegister(const QString& email, const QString& password, const QString& deviceId) const;
  Request buildUserRegisterAnonymously() const;
  Request buildUserForgotPassword(const QString& email) const;
  Request buildUserLogout(const QString& accessToken) const;
  Request buildUserCloseAccount(const QString& profileId) const;
  Request buildUserGet(const QString& profileId) const;
  Request buildUserPatch(const QXKUser& user) const;
  Request buildUserPatchDeviceIDFV(const QXKUser& user, const QString& deviceIDFV) const;
  Request buildUserFollow(const QString& profileId) const;
  Request buildUserUnFollow(const QString& profileId) const;
  Request buildUserFollows(const QString& profileId, Cursor after) const;
  Request buildUserFollowedBy(const QString& profileId, Cursor after) const;
  Request buildUserCollaboratesWith(const QString& profileId, Cursor after) const;
  Request buildUserFeed(Cursor after) const;
  Request buildUserPlaylistPosts(const QString& profileId, Cursor after) const;
  Request buildUserAddPlaylist(const QStringList& postIds) const;
  Request buildPostsComputeReplayGain(const QStringList& postIds) const;
  Request buildUserComputeReplayGain(const QString& profileId) const;
  Request buildUserReport(const QString& profileId, qint64 reasonId) const;
  Request buildUserBlock(const QString& profileId) const;
  Request buildUserUnblock(const QString& profileId) const;

  // Uploads: bare PUT requests to `uploadTo` whose body the upload task streams
  // from the file, with a time-out of 600 seconds, "Content-Type", "Accept" unless
  // empty, and "Content-Range" unless empty.
  platform::net::URLRequest buildRequestFromFile(const QUrl& file, const QString& contentType, const QString& accept,
                                                 const QUrl& uploadTo, const QString& range) const;
  // The whole file: "bytes 0-<length − 1>/<length>"; no range for an empty file.
  platform::net::URLRequest buildRequestFromFile(const QUrl& file, const QString& contentType, const QString& accept,
                                                 const QUrl& uploadTo) const;
  platform::net::URLRequest buildRequestFromFile(const QUrl& file, const QString& contentType,
                                                 const QUrl& uploadTo) const;
  // One part: "bytes <start>-<end − 1>/<length of the whole file>".
  platform::net::URLRequest buildRequestFromPart(const SBFilePart& part, const QString& contentType,
                                                 const QString& accept, const QUrl& uploadTo) const;

 private:
  // A page of posts that all carry `label` in `requestedFrom`.
  static std::shared_ptr<const SBMapper> labelledPosts(const QString& label);
  // `request` answering such a page for the Accept type `accept`.
  static Request labelledPostsPage(Request request, const QString& accept, const QString& label);
  static Request request(const QString& method, const QString& path);
  // GET `path` with "size" and, when given, "after".
  static Request page(const QString& path, qint64 size, Cursor after);
  // POST `path` with the report form: "reasonId" as a number, Content-Type "report".
  static Request report(const QString& path, qint64 reasonId);
  // GET "search" for `parameters`, paged by `after`.
  static Request search(QVariantMap parameters, Cursor after);
  static Request fixedVideoPatch(const QString& postId, const QVariantMap& body);
  static Request postById(const QString& method, const QString& format, const QString& postId);
};
