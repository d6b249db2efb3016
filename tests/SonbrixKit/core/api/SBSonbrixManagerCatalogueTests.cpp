/*
 * Runs the manager's operations against a recording provider and compares the requests sent and
 * the records answered with a table. The calls are kept in a map by name and the expectations in a
 * list under the same names, and the first test joins the two. An operation that returns a signal
 * is run once; a paged one is run for its first page and again with a cursor. The second test
 * takes post creation straight from the request builder and its mapper, without sending anything.
 * Recorded requests are cleared before each call, because the check compares everything sent since
 * then.
 */
#include "SonbrixKit/core/lists/SBActivityCount.h"
#include "SonbrixKit/core/net/SBSonbrixRequest.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/records/SBPhotoContent.h"
#include "SonbrixKit/core/records/SBPhotoResult.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/core/records/SBVideoResult.h"
#include "tests/SonbrixKit/core/api/SonbrixManagerFixture.h"

#include <QJsonDocument>

#include <variant>

#include <gtest/gtest.h>

namespace {

using platform::reactive::Signal;
using sonbrixtest::ProviderAnswer;
using sonbrixtest::RecordedRequest;
using Headers = QMap<QString, QString>;
using Call = std::variant<Signal, SBSonbrixManagerRequest>;
using Operation = std::function<Call(SBSonbrixManager& manager, const std::shared_ptr<SBMediaPost>& post)>;

// The header text comes from the library's own helper, so a row pins down the type name and the
// version, not how the two are spelled together. The version matters for channelsGet, the one row
// that asks for 1.1.
Headers accept(const QString& type, const QString& version = QStringLiteral("1.0")) {
  return {{QStringLiteral("Accept"), SBSonbrixRequest::mediaType(type, version)}};
}

// Always version 1.0. The replay gain row writes its headers out instead, since it pairs a
// versioned content type with a plain "application/json" as Accept.
Headers content(const QString& type) {
  return {{QStringLiteral("Content-Type"), SBSonbrixRequest::mediaType(type, QStringLiteral("1.0"))}};
}

// Merges the two one-entry maps; their keys differ, so neither entry replaces the other.
Headers both(const QString& acceptType, const QString& contentType) {
  Headers headers = accept(acceptType);
  headers.insert(content(contentType));
  return headers;
}

// What a listener of the signal learns: the record's type, or a page's count and
// type, with the source label of posts.
QString describeRecord(const QVariant& value) {
  // Posts are tried first because they alone carry a source label, which the rows check along with
  // the type: "SBMediaPost from featured".
  if (const auto post = value.value<std::shared_ptr<SBMediaPost>>()) return "SBMediaPost from " + post->requestedFrom();
  // An answer that is passed on as plain JSON has no record type to name.
  if (value.typeId() == QMetaType::QVariantMap) return QStringLiteral("json");
  // The type name is that of the shared pointer, so "std::shared_ptr<QXKUser>" is cut down to
  // "QXKUser".
  QString type = QString::fromLatin1(value.metaType().name());
  return type.remove(QStringLiteral("std::shared_ptr<")).remove('>');
}

QString describe(const QVariantList& values) {
  // A signal may complete without any value, as postLike and userLogout are expected to; that is a
  // result of its own and not an error.
  if (values.isEmpty()) return QStringLiteral("nothing");
  // Only the first value is described; the rest of what the signal sent does not enter the text.
  const QVariant& value = values.first();
  const auto page = value.value<std::shared_ptr<SBPagination>>();
  if (!page) return describeRecord(value);
  // Has to come before the last line, which reads the page's first record.
  if (page->data.isEmpty()) return QStringLiteral("empty page");
  // The count covers the whole page and the type is that of its first record: a page of two users
  // gives "2 × QXKUser".
  return QStringLiteral("%1 × %2").arg(page->data.size()).arg(describeRecord(page->data.first()));
}

// Has the same form as the entries of a row's `sequence`, so the two can be compared directly.
QString line(const RecordedRequest& request) { return request.method + ' ' + request.path; }

// One row of the table. Rows are filled by position, so a new field belongs at the end and needs a
// default, as `sequence` has; anywhere else it would shift the values of every row.
struct Case {
  // Also the key under which the row finds its call in operations().
  const char* operation;
  QString method;
  // Expected in its escaped form and without a leading slash.
  QString path;
  Headers headers;
  QVariantMap query;  // of the first page
  // Left empty when no body may be sent, which differs from a body that is an empty map.
  std::optional<QVariantMap> body;
  // A file name within core/fixtures/api, served as the answer to this row's method and path.
  QString fixture;
  // The text describe() has to make of the answer.
  QString result;
  // Requests sent besides, in order with this one ("METHOD path").
  QStringList sequence = {};
};

// Gives calls that return a signal the common Operation type. The function is captured by value
// because the returned operation lives on in the map after this call has ended.
Operation single(std::function<Signal(SBSonbrixManager&, const std::shared_ptr<SBMediaPost>&)> call) {
  return [call](SBSonbrixManager& manager, const std::shared_ptr<SBMediaPost>& post) -> Call {
    return call(manager, post);
  };
}

// The counterpart for paged calls. The variant then holds the request instead of a signal, and
// that is what makes the test ask for a second page.
Operation paged(std::function<SBSonbrixManagerRequest(SBSonbrixManager&, const std::shared_ptr<SBMediaPost>&)> call) {
  return [call](SBSonbrixManager& manager, const std::shared_ptr<SBMediaPost>& post) -> Call {
    return call(manager, post);
  };
}

// What a profile patch of a user with `bio` and `pushToken` carries.
QVariantMap patchOf(const QString& bio, const QString& pushToken) {
  // The expected body is built by the record's own patchJSON(), so the row checks which values
  // reach the user being patched and not how they are written as JSON.
  QXKUser user;
  user.bio = bio;
  user.pushToken = pushToken;
  return user.patchJSON().toVariantMap();
}

// First-page queries that several rows share. Sizes outside these three are written in their rows,
// such as 5 for hashtags and 60 for mentions.
const QVariantMap size10{{"size", 10}};
const QVariantMap size30{{"size", 30}};
const QVariantMap size50{{"size", 50}};

// Every operation of the manager, called with the ids "../x" and "a/b" where it takes one.
std::map<QString, Operation> operations() {
  using M = SBSonbrixManager;
  using P = std::shared_ptr<SBMediaPost>;
  // The ids contain slashes to show whether they are escaped: "a/b" has to arrive as "a%2Fb" and
  // "../x" as "..%2Fx", or the path would gain a level or lose one. The names must match those in
  // catalogue(), which looks its calls up here.
  return {
      {"configGet", single([](M& m, P) { return m.configGet(); })},
      {"postGet", single([](M& m, P) { return m.postGet("a/b"); })},
      {"postDelete", single([](M& m, P) { return m.postDelete("../x"); })},
      {"postPublic", single([](M& m, P p) { return m.postPublic(*p); })},
      {"postPrivate", single([](M& m, P p) {
         // The post's type decides the address and the media types: a photo is patched under
         // "photos/" with the photo descriptions, whereas postPublic leaves the post as it is and
         // expects "videos/".
         p->postType = "photo";
         return m.postPrivate(*p);
       })},
      {"postLike", single([](M& m, P p) { return m.postLike(p); })},
      {"postUnlike", single([](M& m, P p) {
         // Puts the post into the liked state first, so that there is a like to take back.
         p->isLiked = true;
         return m.postUnlike(p);
       })},
      {"postFollow", single([](M& m, P p) { return m.postFollow(p); })},
      {"postLikes", paged([](M& m, P p) { return m.postLikes(*p); })},
      {"postRequestToCollaborate", single([](M& m, P p) { return m.postRequestToCollaborate(p); })},
      {"postRemoveRequestToCollaborate", single([](M& m, P p) { return m.postRemoveRequestToCollaborate(p); })},
      {"postReport", single([](M& m, P p) { return m.postReport(*p, 3); })},
      {"postUpdateCaption", single([](M& m, P p) { return m.postUpdateCaption(*p, "new & fresh"); })},
      {"postUpdateMusic", single([](M& m, P p) {
         // The track id goes in as the number 12 and is expected as the text "12". The fields left
         // out here are expected too, the times as 0 and the preview flag as false.
         return m.postUpdateMusic(*p, {{"artistName", "Ann"}, {"trackName", "Song"}, {"trackId", 12}});
       })},
      {"postUpdateAdCampaign", single([](M& m, P p) {
         // The campaign is expected as JSON text inside the body, {"budget":5} as one string, and
         // not as a nested object.
         return m.postUpdateAdCampaign(*p, {{"budget", 5}});
       })},
      {"postHide", single([](M& m, P p) { return m.postHide(*p); })},
      {"postPromote", single([](M& m, P p) { return m.postPromote(*p); })},
      {"postUnpromote", single([](M& m, P p) { return m.postUnpromote(*p); })},
      {"commentPost", single([](M& m, P p) { return m.commentPost(*p, "so good"); })},
      {"commentDelete", single([](M& m, P p) { return m.commentDelete("c/1", *p); })},
      {"commentReport", single([](M& m, P) { return m.commentReport("c/1", 3); })},
      {"commentsForPost", paged([](M& m, P p) { return m.commentsForPost(*p); })},
      {"reportReasonsForType", single([](M& m, P) { return m.reportReasonsForType("comment"); })},
      {"featuredPosts", paged([](M& m, P) { return m.featuredPosts(); })},
      {"promotedPosts", paged([](M& m, P) { return m.promotedPosts(); })},
      {"postsCollaborative", paged([](M& m, P) { return m.postsCollaborative(); })},
      {"popularPosts", paged([](M& m, P) { return m.popularPosts("jazz", true); })},
      {"trendingPosts", paged([](M& m, P) { return m.trendingPosts(std::nullopt, false); })},
      {"openCollabPosts", paged([](M& m, P) { return m.openCollabPosts(); })},
      {"relatedCollabPosts", paged([](M& m, P) { return m.relatedCollabPosts("../x"); })},
      {"postsUserLiked", paged([](M& m, P) { return m.postsUserLiked("a/b"); })},
      {"userAllPosts", paged([](M& m, P) { return m.userAllPosts("a/b"); })},
      {"userAllPostsForApp", paged([](M& m, P) { return m.userAllPostsForApp("a/b"); })},
      {"userPublicPostsForApp", paged([](M& m, P) { return m.userPublicPostsForApp("a/b", 3); })},
      {"userCollaborationPosts", paged([](M& m, P) { return m.userCollaborationPosts("a/b"); })},
      {"userCollaborationPostsStarted", paged([](M& m, P) { return m.userCollaborationPostsStarted(); })},
      {"userCollaborationsRequested", paged([](M& m, P) { return m.userCollaborationsRequested(); })},
      {"trendingHashtags", single([](M& m, P) { return m.trendingHashtags(); })},
      {"popularHashtags", single([](M& m, P) { return m.popularHashtags(); })},
      {"channelsGet", single([](M& m, P) { return m.channelsGet(); })},
      {"buildSuggestedFollowingPosts", single([](M& m, P) { return m.buildSuggestedFollowingPosts(); })},
      {"buildSuggestedFollowingUsers", single([](M& m, P) { return m.buildSuggestedFollowingUsers(); })},
      {"filterGet", single([](M& m, P) {
         SBSonbrixFilterBuilder filter;
         filter.categoryID = 8;
         filter.tag = "jazz";
         filter.username = "ann";
         filter.profileID = "a/b";
         // Set to false on purpose: the row expects `collaborative` in the query with that value,
         // so false must be sent and not dropped like a filter that was never set.
         filter.collaborative = false;
         return m.filterGet(filter);
       })},
      {"appLastPosts", single([](M& m, P) { return m.appLastPosts(); })},
      {"searchUsername", paged([](M& m, P) { return m.searchUsername("a&b=c"); })},
      {"searchHashTags", paged([](M& m, P) { return m.searchHashTags("#jazz"); })},
      {"searchSong", paged([](M& m, P) { return m.searchSong("blue"); })},
      {"searchCollabSong", paged([](M& m, P) { return m.searchCollabSong("blue"); })},
      {"usersForMentionPrefix", paged([](M& m, P) { return m.usersForMentionPrefix("an"); })},
      {"notificationMe", paged([](M& m, P) { return m.notificationMe(); })},
      {"notificationFollows", paged([](M& m, P) { return m.notificationFollows(); })},
      {"notificationCollab", paged([](M& m, P) { return m.notificationCollab(); })},
      {"notificationCount", single([](M& m, P) { return m.notificationCount(); })},
      {"notificationCollabAccept", single([](M& m, P) { return m.notificationCollabAccept("a/b", "../x"); })},
      {"notificationCollabIgnore", single([](M& m, P) { return m.notificationCollabIgnore("a/b", "../x"); })},
      {"notificationCollabStart", single([](M& m, P) { return m.notificationCollabStart("../x"); })},
      {"userCloseAccount", single([](M& m, P) { return m.userCloseAccount("a/b"); })},
      {"userLogout", single([](M& m, P) { return m.userLogout("t0k"); })},
      {"userGet", single([](M& m, P) { return m.userGet("a/b"); })},
      {"userPatch", single([](M& m, P) {
         auto user = std::make_shared<QXKUser>();
         user->userId = "a/b";
         user->bio = "hi";
         // The token is put into the settings and not on the user. The row still expects the
         // "endpoint-1" token in the body, so the manager has to add it to the patch.
         m.settings().setPushToken("endpoint-1");
         return m.userPatch(user);
       })},
      {"userPatchDeviceIDFV", single([](M& m, P) {
         // Only the id is set, and the expected body holds nothing but the device and its id: this
         // patch must not carry other profile fields.
         QXKUser user;
         user.userId = "a/b";
         return m.userPatchDeviceIDFV(user, "device-1");
       })},
      {"userFollow", single([](M& m, P) { return m.userFollow("a/b"); })},
      {"userUnfollow", single([](M& m, P) { return m.userUnfollow("a/b"); })},
      {"userFollows", paged([](M& m, P) { return m.userFollows("a/b"); })},
      {"userFollowedBy", paged([](M& m, P) { return m.userFollowedBy("a/b"); })},
      {"userCollaboratesWith", paged([](M& m, P) { return m.userCollaboratesWith("a/b"); })},
      {"userFeedGet", paged([](M& m, P) { return m.userFeedGet(); })},
      {"userPlaylistPosts", paged([](M& m, P) { return m.userPlaylistPosts("a/b"); })},
      {"userAddPlaylistPosts", single([](M& m, P) {
         // The row expects the replay gain request for the posts before the playlist request, so
         // the order of the two is checked as well.
         return m.userAddPlaylistPosts({"p1", "p2"});
       })},
      {"postsComputePostsReplayGain", single([](M& m, P) { return m.postsComputePostsReplayGain({"p1"}); })},
      {"userComputePostsReplayGain", single([](M& m, P) { return m.userComputePostsReplayGain("a/b"); })},
      {"userReport", single([](M& m, P) { return m.userReport("a/b", 2); })},
      {"userBlock", single([](M& m, P) { return m.userBlock("a/b"); })},
      {"userUnblock", single([](M& m, P) { return m.userUnblock("a/b"); })},
  };
}

// What each operation should send and answer, by name.
// clang-format off
std::vector<Case> catalogue() {
  // One page of two posts answers all the post lists. The source label in the result therefore
  // comes from the operation and not from the fixture: the same file gives "from featured" in one
  // row and "from promoted" in another.
  const QString postsPage = "posts-page.json";
  // Shared by the rows that change a video post through PATCH; the photo row builds its own pair.
  const Headers fixedVideo = both("video-description", "video-description-update");
  // In a row, an empty query or body means that none may be sent. An empty value is something
  // else: searchCollabSong expects a "collab" key holding an invalid QVariant, which a QVariantMap
  // keeps apart from a missing key. Rows with a sequence at the end belong to operations that send
  // a second request, such as the config before popularPosts.
  return {
      // Configuration and single posts.
      {"configGet", "GET", "config", accept("config"), {}, {}, "config.json", "SBConfig"},
      {"postGet", "GET", "videos/a%2Fb", accept("video-description"), {}, {}, "post.json", "SBMediaPost from Unknown"},
      {"postDelete", "DELETE", "posts/..%2Fx", {}, {}, {}, "ok.json", "json"},
      {"postPublic", "PATCH", "videos/..%2Fx", fixedVideo, {}, QVariantMap{{"featured", true}}, "post.json",
       "SBMediaPost from Unknown"},
      {"postPrivate", "PATCH", "photos/..%2Fx", both("photo-description", "photo-description-update"), {},
       QVariantMap{{"featured", false}}, "post.json", "SBMediaPost from Unknown"},
      {"postLike", "POST", "posts/..%2Fx/likes", accept("likes-count"), {}, {}, "like.json", "nothing"},
      {"postUnlike", "DELETE", "posts/..%2Fx/likes", accept("likes-count"), {}, {}, "like.json", "nothing"},
      {"postFollow", "POST", "profiles/follow", content("follow-profile-ids"), {},
       QVariantMap{{"follow-user-profile-ids", QVariantList{"a/b", "c1", "c2"}}}, "ok.json", "json"},
      {"postLikes", "GET", "posts/..%2Fx/likes", accept("likes"), size10, {}, "users-page.json", "2 × QXKUser"},
      {"postRequestToCollaborate", "POST", "collaborators/..%2Fx", accept("collaborators-add"), {}, {}, "ok.json",
       "json"},
      {"postRemoveRequestToCollaborate", "DELETE", "collaborators/..%2Fx", accept("collaborators-add"), {}, {},
       "ok.json", "json"},
      {"postReport", "POST", "report/posts/..%2Fx", content("report"), {}, QVariantMap{{"reasonId", 3}}, "ok.json",
       "json"},
      {"postUpdateCaption", "POST", "posts/description/..%2Fx", content("post-description"), {},
       QVariantMap{{"description", "new & fresh"}}, "ok.json", "json"},
      {"postUpdateMusic", "PATCH", "videos/..%2Fx", fixedVideo, {},
       QVariantMap{{"music", QVariantMap{{"artistName", "Ann"}, {"trackName", "Song"}, {"trackId", "12"},
                                     {"trackTimeMillis", 0}, {"clipStartTimeMillis", 0}, {"clipDurationMillis", 0},
                                     {"isPreviewTrack", false}}}}, "ok.json",
       "json"},
      {"postUpdateAdCampaign", "PATCH", "videos/..%2Fx", fixedVideo, {}, QVariantMap{{"adCampaign", R"({"budget":5})"}},
       "ok.json", "json"},
      {"postHide", "POST", "collaborations/post/hide", content("hide-collaboration"), {},
       QVariantMap{{"postId", "../x"}}, "ok.json", "json"},
      {"postPromote", "POST", "promotions", content("promotion-post"), {}, QVariantMap{{"postId", "../x"}}, "ok.json",
       "json"},
      {"postUnpromote", "DELETE", "promotions", content("promotion-post"), {}, QVariantMap{{"postId", "../x"}},
       "ok.json", "json"},

      // Comments and reports.
      {"commentPost", "POST", "posts/..%2Fx/comment", both("post-comment-response", "create-post-comment"), {},
       QVariantMap{{"comment", "so good"}}, "comment.json", "SBMediaPostComment"},
      {"commentDelete", "DELETE", "posts/..%2Fx/comment/c%2F1", accept("post-comment-response"), {}, {}, "ok.json",
       "json"},
      {"commentReport", "POST", "report/comments/c%2F1", content("report"), {}, QVariantMap{{"reasonId", 3}}, "ok.json",
       "json"},
      {"commentsForPost", "GET", "posts/..%2Fx/comments", accept("post-comments"), size10, {}, "comments-page.json",
       "1 × SBMediaPostComment"},
      {"reportReasonsForType", "GET", "report/comment/reasons", accept("report-comment-reasons"), {}, {},
       "report-reasons-page.json", "2 × SBReportReason"},

      // Feeds and discovery.
      {"featuredPosts", "GET", "posts/featured", accept("posts"), size10, {}, postsPage,
       "2 × SBMediaPost from featured"},
      {"promotedPosts", "GET", "posts/promoted", accept("posts"), size10, {}, postsPage,
       "2 × SBMediaPost from promoted"},
      {"postsCollaborative", "GET", "collaborations/posts", accept("posts"), size10, {}, postsPage,
       "2 × SBMediaPost from collaborations"},
      {"popularPosts", "GET", "posts/popular", accept("popular-posts"),
       {{"size", 10}, {"hashtag", "jazz"}, {"appId", "app-1"}}, {}, postsPage, "2 × SBMediaPost from popular",
       {"GET config", "GET posts/popular"}},
      {"trendingPosts", "GET", "posts/trending", accept("trending-posts"), size10, {}, postsPage,
       "2 × SBMediaPost from trending", {"GET config", "GET posts/trending"}},
      {"openCollabPosts", "GET", "posts/collaborations/featured", accept("collaboration-featured-posts"), size10, {},
       postsPage, "2 × SBMediaPost from openCollabs", {"GET config", "GET posts/collaborations/featured"}},
      {"relatedCollabPosts", "GET", "posts/..%2Fx/collaborations", accept("post-collaborations"), size10, {}, postsPage,
       "2 × SBMediaPost from relatedCollabs"},
      {"postsUserLiked", "GET", "profiles/a%2Fb/likes", accept("likes"), size30, {}, postsPage,
       "2 × SBMediaPost from Unknown"},
      {"userAllPosts", "GET", "profile/a%2Fb/posts", accept("posts"), size10, {}, postsPage,
       "2 × SBMediaPost from userPosts"},
      {"userAllPostsForApp", "GET", "profile/a%2Fb/posts/app", accept("posts"), size10, {}, postsPage,
       "2 × SBMediaPost from userAppPosts"},
      {"userPublicPostsForApp", "GET", "profile/a%2Fb/posts/recent", accept("posts"), {{"size", 3}}, {}, postsPage,
       "2 × SBMediaPost from userAppPublicPosts", {"GET profile/a%2Fb/posts/recent", "POST mediaservice/gain/posts"}},
      {"userCollaborationPosts", "GET", "profiles/a%2Fb/collaborations", accept("collaborated-posts-user"), size10, {},
       postsPage, "2 × SBMediaPost from userCollabPosts"},
      {"userCollaborationPostsStarted", "GET", "profile/me%2F1/collaborative", accept("posts"), size10, {}, postsPage,
       "2 × SBMediaPost from Unknown"},
      {"userCollaborationsRequested", "GET", "collaborations/requested", accept("collaborations-requested"), size30, {},
       postsPage, "2 × SBMediaPost from Unknown"},
      {"trendingHashtags", "GET", "hashtags/trending", accept("trending-hashtags"), {{"size", 5}}, {},
       "hashtags-page.json", "2 × SBHashtag"},
      {"popularHashtags", "GET", "hashtags/popular", accept("popular-hashtags"), {{"size", 5}}, {},
       "hashtags-page.json", "2 × SBHashtag"},
      {"channelsGet", "GET", "categories", accept("categories", "1.1"), {}, {}, "categories-page.json",
       "1 × SBCategory"},
      {"buildSuggestedFollowingPosts", "GET", "suggested/followers", accept("suggested-followers"), {}, {}, postsPage,
       "2 × SBMediaPost from suggestedFollowing"},
      {"buildSuggestedFollowingUsers", "GET", "suggested/feed/followers", accept("suggested-feed-followers"), {}, {},
       "user-metas-page.json", "1 × SBUserMeta"},
      {"filterGet", "GET", "posts/filter", accept("posts"),
       {{"categoryId", 8}, {"tag", "jazz"}, {"username", "ann"}, {"profileID", "a/b"}, {"collaborative", false}}, {},
       postsPage, "2 × SBMediaPost from channel: 8"},
      {"appLastPosts", "GET", "posts/filter", accept("posts"), {{"featured", true}, {"app.id", "app-1"}, {"size", 10}},
       {}, postsPage, "2 × SBMediaPost from Unknown", {"GET config", "GET posts/filter"}},

      // Search and notifications.
      {"searchUsername", "GET", "search", accept("profiles"), {{"username", "a&b=c"}}, {}, "users-page.json",
       "2 × QXKUser"},
      {"searchHashTags", "GET", "search", accept("tags"), {{"tag", "#jazz"}, {"size", 50}}, {}, "tag-results-page.json",
       "1 × SBTagSearchResult"},
      {"searchSong", "GET", "search", accept("posts"), {{"music", "blue"}, {"size", 50}}, {}, postsPage,
       "2 × SBMediaPost from SongSearch"},
      {"searchCollabSong", "GET", "search", accept("posts"), {{"music", "blue"}, {"size", 50}, {"collab", QVariant()}},
       {}, postsPage, "2 × SBMediaPost from SongSearch"},
      {"usersForMentionPrefix", "GET", "users/autocomplete", accept("user-autocomplete"),
       {{"prefix", "an"}, {"size", 60}}, {}, "mentions-page.json", "2 × SBMediaPostCommentMention"},
      {"notificationMe", "GET", "notifications/me", accept("notifications-me"), size50, {}, "activity-me-page.json",
       "2 × SBActivityMe"},
      {"notificationFollows", "GET", "notifications/following", accept("notifications-following"), size50, {},
       "activity-following-page.json", "1 × SBActivityFollowing"},
      {"notificationCollab", "GET", "notifications/me/collaborations", accept("notifications-me-collaborations"),
       size50, {}, "activity-collaborations-page.json", "1 × SBActivityCollaboration"},
      {"notificationCount", "GET", "notifications/me/collaborations", accept("notifications-count"), {}, {},
       "activity-count.json", "SBActivityCount"},
      {"notificationCollabAccept", "PUT", "collaborators/..%2Fx/a%2Fb/approve", accept("collaborators-approve"), {}, {},
       "ok.json", "json"},
      {"notificationCollabIgnore", "DELETE", "collaborators/..%2Fx/a%2Fb/delete", accept("collaborators-decline"), {},
       {}, "ok.json", "json"},
      {"notificationCollabStart", "POST", "collaborators/..%2Fx/start", accept("collaborators-start"), {}, {},
       "ok.json", "json"},

      // Users and accounts.
      {"userCloseAccount", "DELETE", "profiles/a%2Fb", accept("profile"), {}, {}, "ok.json", "json"},
      {"userLogout", "DELETE", "auth/logout", {{"X-Sonbrix-Token", "t0k"}}, {}, {}, "ok.json", "nothing"},
      {"userGet", "GET", "profiles/a%2Fb", accept("profile"), {}, {}, "user.json", "QXKUser"},
      {"userPatch", "PATCH", "profiles/a%2Fb", both("profile", "profile-update"), {},
       patchOf("hi", "endpoint-1"), "user.json", "QXKUser"},
      {"userPatchDeviceIDFV", "PATCH", "profiles/a%2Fb", both("profile", "profile-update"), {},
       QVariantMap{{"device", "iOS"}, {"deviceID", "device-1"}}, "user.json", "QXKUser"},
      {"userFollow", "POST", "profiles/follow", content("follow-profile-ids"), {},
       QVariantMap{{"follow-user-profile-ids", QVariantList{"a/b"}}}, "ok.json", "json"},
      {"userUnfollow", "POST", "profiles/unfollow", content("unfollow-profile-ids"), {},
       QVariantMap{{"unfollow-user-profile-ids", QVariantList{"a/b"}}}, "ok.json", "json"},
      {"userFollows", "GET", "profiles/a%2Fb/following", accept("following"), size30, {}, "users-page.json",
       "2 × QXKUser"},
      {"userFollowedBy", "GET", "profiles/a%2Fb/followers", accept("followers"), size10, {}, "users-page.json",
       "2 × QXKUser"},
      {"userCollaboratesWith", "GET", "profile/a%2Fb/collaborators", accept("user-collaborators"), size10, {},
       "users-page.json", "2 × QXKUser"},
      {"userFeedGet", "GET", "feed", accept("posts"), size10, {}, postsPage, "2 × SBMediaPost from feed"},
      {"userPlaylistPosts", "GET", "playlist/posts", accept("playlist-posts"), {{"profileId", "a/b"}, {"size", 50}}, {},
       postsPage, "2 × SBMediaPost from playlist"},
      {"userAddPlaylistPosts", "POST", "playlist/posts", content("playlist-posts"), {},
       QVariantMap{{"postIds", QStringList{"p1", "p2"}}}, "ok.json", "json",
       {"POST mediaservice/gain/posts", "POST playlist/posts"}},
      {"postsComputePostsReplayGain", "POST", "mediaservice/gain/posts",
       Headers{{"Accept", "application/json"},
               {"Content-Type", SBSonbrixRequest::mediaType("mediaservice-gain-postid", "1.0")}}, {},
       QVariantMap{{"ids", QStringList{"p1"}}}, "ok.json", "json"},
      {"userComputePostsReplayGain", "GET", "mediaservice/gain/profile/a%2Fb", accept("mediaservice-gain-profileid"),
       {}, {}, "ok.json", "json"},
      {"userReport", "POST", "report/users/a%2Fb", content("report"), {}, QVariantMap{{"reasonId", 2}}, "ok.json",
       "json"},
      {"userBlock", "POST", "users/a%2Fb/block", {}, {}, {}, "ok.json", "json"},
      {"userUnblock", "DELETE", "users/a%2Fb/unblock", {}, {}, {}, "ok.json", "json"},
  };
}
// clang-format on

class SBSonbrixManagerCatalogueTest : public sonbrixtest::SonbrixManagerTest {
 protected:
  SBSonbrixManagerCatalogueTest() {
    // The signed-in user's id has a slash as well, since userCollaborationPostsStarted takes no id
    // and builds its path from this one: "profile/me%2F1/collaborative".
    session->signedInId = "me/1";
    // Some operations fetch the config before their own request, so it needs an answer in every
    // case and not just in the configGet row.
    provider->answer("GET", "config", ProviderAnswer::fixture("core/fixtures/api/config.json"));
    // Answers the requests sent besides the one under test, for example the replay gain request
    // that accompanies a playlist change.
    provider->answerOthers(ProviderAnswer::fixture("core/fixtures/api/ok.json"));
  }

  // Runs `signal` and checks what was sent since the requests were cleared and what
  // came back against `c`.
  void check(const Case& c, const Signal& signal, const QVariantMap& query) {
    const auto recorder = run(signal);
    // A failed ASSERT leaves only this helper, so the calling test goes on with its next step. The
    // error's description is added when there is one.
    ASSERT_TRUE(recorder.completed()) << (recorder.error() ? recorder.error()->description().toStdString() : "");
    QStringList sent;
    std::optional<RecordedRequest> request;
    for (const RecordedRequest& r : provider->requests()) {
      sent << line(r);
      // Picks out the request the row describes, since others may have been sent along with it; if
      // several match, the last is kept.
      if (r.method == c.method && r.path == c.path) request = r;
    }
    // Compares the full list in order, so a request too many fails just like a missing one. A row
    // without a sequence stands for exactly one request.
    EXPECT_EQ(sent, c.sequence.isEmpty() ? QStringList{c.method + ' ' + c.path} : c.sequence);
    // Guards the dereferences below: without a matching request there is nothing to compare.
    ASSERT_TRUE(request);
    EXPECT_EQ(request->headers, c.headers);
    // Compared with the parameter and not with the row's own query, because the second page adds a
    // cursor to it.
    EXPECT_EQ(request->query, query);
    // Both sides are optional, so a body sent where the row has none fails the comparison too.
    EXPECT_EQ(request->body, c.body);
    EXPECT_EQ(describe(recorder.values()), c.result);
  }
};

TEST_F(SBSonbrixManagerCatalogueTest, EveryOperationSendsItsRequestAndMapsTheAnswer) {
  const auto calls = operations();
  const auto cases = catalogue();
  // Stops at once when an operation was added to only one of the two tables. A name the map lacks
  // would also show below, where at() throws.
  ASSERT_EQ(cases.size(), calls.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // Registered before the call, so the answer is ready whenever the request goes out.
    provider->answer(c.method, c.path, ProviderAnswer::fixture("core/fixtures/api/" + c.fixture));
    // Comes before the call and not after it, so that a request sent while the signal is being
    // made is counted as well.
    provider->clearRequests();
    const Call call = calls.at(c.operation)(manager, post());
    // A plain signal has no further page, so the row is finished after one check.
    if (const auto* signal = std::get_if<Signal>(&call)) {
      check(c, *signal, c.query);
      continue;
    }
    const auto& pages = std::get<SBSonbrixManagerRequest>(call);
    check(c, pages.next(), c.query);
    // Without this, the check of the second page would find the first page's requests in its list
    // too.
    provider->clearRequests();
    // The page after: the same request with the cursor, except the single-page list.
    if (c.path.endsWith("/posts/recent")) {
      // This list ends with its first page: asking for more has to complete normally without
      // sending a request.
      EXPECT_TRUE(run(pages.nextAfter(42)).completed());
      EXPECT_EQ(provider->requestCount(), 0);
      continue;
    }
    // The cursor joins the first page's query, so {size: 10} becomes {size: 10, after: 42}. A
    // cursor that replaced the size would fail here.
    QVariantMap after = c.query;
    after.insert("after", 42);
    // The row's sequence applies again in full: the second page of trendingPosts is also expected
    // to fetch the config before the posts.
    check(c, pages.nextAfter(42), after);
  }
}

// Builds the creation request for a video and for a photo and inspects it directly. Path, headers,
// body and mapper are all read from the request object, so no answer has to be registered with the
// provider.
TEST_F(SBSonbrixManagerCatalogueTest, PostCreationSendsTheUploadCopyAndIsAnsweredByTheContentsKind) {
  SBVideoContent video(settings);
  // Local file addresses are set so that the body has something to leave out; the loop over the
  // keys below checks that they are gone.
  video.videoUrl = QUrl::fromLocalFile("/tmp/take.mp4");
  video.thumbnailUrl = QUrl::fromLocalFile("/tmp/take.png");
  // Set for the video only, so that the flag in the body is compared with each content's own
  // value.
  video.collaborative = true;
  SBPhotoContent photo(settings);
  const struct {
    // Points to the contents declared above, which outlive the table.
    SBContent* content;
    QString accept;
    QString result;
  } cases[] = {{&video, "video", "SBVideoResult"}, {&photo, "photo", "SBPhotoResult"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accept.toStdString());
    const auto request = SBRequestBuilder().buildPostCreate(*c.content, "a/b");
    EXPECT_EQ(request->HTTPMethod(), "POST");
    // Read from the request itself, the path begins with a slash, unlike the recorded paths in the
    // table.
    EXPECT_EQ(request->path(), "/profiles/a%2Fb");
    // Both headers follow the content's kind: a photo accepts "photo" and sends
    // "photo-description-update".
    EXPECT_EQ(request->headers(), both(c.accept, c.accept + "-description-update"));
    // A request without a body gives an empty map here, so the checks below fail with a message
    // instead of reading an empty optional.
    const QVariantMap body = request->json().value_or(QVariantMap());
    // The type is checked apart from the value because toBool() would also turn a number such as 1
    // into true.
    EXPECT_EQ(body.value("collaborative").typeId(), QMetaType::Bool);
    EXPECT_EQ(body.value("collaborative").toBool(), c.content->collaborative);
    // All four keys are tried for both kinds, whether or not that kind of content has such a
    // field.
    for (const char* local : {"videoUrl", "thumbnailUrl", "photoUrl", "originalPhotoUrl"}) {
      EXPECT_FALSE(body.contains(local)) << local;
    }
    // The same answer goes to both mappers, so the differing result types can come only from the
    // kind of content the request was built for.
    const auto mapped = run(request->mapper()->map(QVariantMap{{"pageUrl", "https://sonbrix.test/p/1"}}));
    EXPECT_EQ(describe(mapped.values()), c.result);
  }
}

}  // namespace
