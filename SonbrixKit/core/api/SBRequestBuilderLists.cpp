// The catalogue's comment, report and list requests.
#include "SonbrixKit/core/api/SBRequestBuilder.h"

#include "SonbrixKit/core/api/SBSonbrixFilterBuilder.h"
#include "SonbrixKit/core/lists/SBCategory.h"
#include "SonbrixKit/core/lists/SBHashtag.h"
#include "SonbrixKit/core/lists/SBReportReason.h"
#include "SonbrixKit/core/net/SBMapper.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostComment.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/records/SBUserMeta.h"

namespace {

using Request = SBRequestBuilder::Request;

// Keeps the rows as plain posts. Lists that must say where they came from go through
// labelledPostsPage instead, which differs in taking its mapper from labelledPosts.
Request unlabelledPostsPage(Request request, const QString& accept) {
  request->setAcceptType(accept);
  request->setMapper(SBPagination::mapper<SBMediaPost>());
  return request;
}

// "hashtag" and "appId" join the query only when given.
Request withOptionalHashtagAndApp(Request request, const std::optional<QString>& hashtag,
                                  const std::optional<QString>& appId) {
  // Starts from the query already on the request, so the paging entries stay in the map that is
  // handed back. An absent optional adds no key, while an optional holding an empty string still
  // adds one. A hashtag of "jazz" with no app id adds just hashtag=jazz.
  QVariantMap query = request->parameters();
  if (hashtag) query.insert(QStringLiteral("hashtag"), *hashtag);
  if (appId) query.insert(QStringLiteral("appId"), *appId);
  request->setParameters(query);
  return request;
}

}  // namespace

// The label travels in the mapper and is not sent with the request, so changing it alters how the
// parsed posts are marked and leaves the query as it was. Callers finish the path and query first;
// this step sets the accept type and the mapper.
SBRequestBuilder::Request SBRequestBuilder::labelledPostsPage(Request request, const QString& accept,
                                                              const QString& label) {
  request->setAcceptType(accept);
  request->setMapper(labelledPosts(label));
  return request;
}

// The post id goes into the path and the text into the JSON body. The content type names the body
// sent and the accept type names the reply, which is mapped to a single comment, not a page.
SBRequestBuilder::Request SBRequestBuilder::buildCommentPost(const QString& postId, const QString& comment) const {
  Request request = postById(QStringLiteral("POST"), QStringLiteral("posts/%1/comment"), postId);
  request->setJson(QVariantMap{{QStringLiteral("comment"), comment}});
  request->setContentType(QStringLiteral("create-post-comment"));
  request->setAcceptType(QStringLiteral("post-comment-response"));
  request->setMapper(SBMapper::mapModel<SBMediaPostComment>());
  return request;
}

// The path takes the post first and the comment second, the reverse of the parameter order. Both
// ids go into one arg call, which fills the places in a single pass, so a "%2" inside the first id
// is not taken for a place to fill. No mapper is set here, unlike in buildCommentPost.
SBRequestBuilder::Request SBRequestBuilder::buildCommentDelete(const QString& commentId, const QString& postId) const {
  // The local variable is already in scope in its own initializer, so a bare request(...) would
  // name the variable and not the method. Hence the this-> here and in the other builders that use
  // the same local name.
  Request request = this->request(
      QStringLiteral("DELETE"), QStringLiteral("posts/%1/comment/%2").arg(pathSegment(postId), pathSegment(commentId)));
  request->setAcceptType(QStringLiteral("post-comment-response"));
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::buildCommentReport(const QString& commentId, qint64 reasonId) const {
  return report(QStringLiteral("report/comments/%1").arg(pathSegment(commentId)), reasonId);
}

// Comments are mapped as a page, ten at a time. The cursor is handed to page, so callers pass
// nullopt for the first page and the previous page's cursor after that.
SBRequestBuilder::Request SBRequestBuilder::buildCommentsForPost(const QString& postId, Cursor after) const {
  Request request = page(QStringLiteral("posts/%1/comments").arg(pathSegment(postId)), 10, after);
  request->setAcceptType(QStringLiteral("post-comments"));
  request->setMapper(SBPagination::mapper<SBMediaPostComment>());
  return request;
}

// The type appears twice: through pathSegment in the path, and as given in the accept type. A type
// of "users" asks for report/users/reasons and accepts report-users-reasons, so both must be built
// from the same value.
SBRequestBuilder::Request SBRequestBuilder::buildReportingReasonsForType(const QString& type) const {
  Request request = this->request(QStringLiteral("GET"), QStringLiteral("report/%1/reasons").arg(pathSegment(type)));
  request->setAcceptType(QStringLiteral("report-%1-reasons").arg(type));
  request->setMapper(SBPagination::mapper<SBReportReason>());
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::buildFeaturedPosts(Cursor after) const {
  return labelledPostsPage(page(QStringLiteral("posts/featured"), 10, after), QStringLiteral("posts"), featuredLabel);
}

SBRequestBuilder::Request SBRequestBuilder::buildPromotedPosts(Cursor after) const {
  return labelledPostsPage(page(QStringLiteral("posts/promoted"), 10, after), QStringLiteral("posts"), promotedLabel);
}

// The caller picks the page size here, where the featured and promoted lists fix it at 10.
SBRequestBuilder::Request SBRequestBuilder::buildCollaborativePosts(Cursor after, qint64 size) const {
  return labelledPostsPage(page(QStringLiteral("collaborations/posts"), size, after), QStringLiteral("posts"),
                           collaborationsLabel);
}

// The calls nest in a needed order: page creates the paging query, withOptionalHashtagAndApp reads
// that query back and extends it, and labelledPostsPage adds the accept type and mapper. Extending
// before paging would leave no paging entries to carry over.
SBRequestBuilder::Request SBRequestBuilder::buildPopularPosts(const std::optional<QString>& hashtag, Cursor after,
                                                              const std::optional<QString>& appId) const {
  return labelledPostsPage(withOptionalHashtagAndApp(page(QStringLiteral("posts/popular"), 10, after), hashtag, appId),
                           QStringLiteral("popular-posts"), popularLabel);
}

// Built like buildPopularPosts, but with its own path, accept type and label. The three change
// together, since the accept type must name the list that the path returns.
SBRequestBuilder::Request SBRequestBuilder::buildTrendingPosts(const std::optional<QString>& hashtag, Cursor after,
                                                               const std::optional<QString>& appId) const {
  return labelledPostsPage(withOptionalHashtagAndApp(page(QStringLiteral("posts/trending"), 10, after), hashtag, appId),
                           QStringLiteral("trending-posts"), trendingLabel);
}

SBRequestBuilder::Request SBRequestBuilder::buildOpenCollabPosts(Cursor after, const std::optional<QString>&) const {
  return labelledPostsPage(page(QStringLiteral("posts/collaborations/featured"), 10, after),
                           QStringLiteral("collaboration-featured-posts"), openCollabsLabel);
}

// The post id selects whose collaborations are listed; the cursor moves within that one post's
// list.
SBRequestBuilder::Request SBRequestBuilder::buildRelatedCollabPosts(const QString& postId, Cursor after) const {
  return labelledPostsPage(page(QStringLiteral("posts/%1/collaborations").arg(pathSegment(postId)), 10, after),
                           QStringLiteral("post-collaborations"), relatedCollabsLabel);
}

// Asks for the same path and accept type as buildUserLikesPosts. The two differ in page size
// alone, 30 here against 10 there, so a change to the path or accept type belongs in both.
SBRequestBuilder::Request SBRequestBuilder::buildUserLikedPosts(const QString& profileId, Cursor after) const {
  return unlabelledPostsPage(page(QStringLiteral("profiles/%1/likes").arg(pathSegment(profileId)), 30, after),
                             QStringLiteral("likes"));
}

SBRequestBuilder::Request SBRequestBuilder::buildUserLikesPosts(const QString& profileId, Cursor after) const {
  return unlabelledPostsPage(page(QStringLiteral("profiles/%1/likes").arg(pathSegment(profileId)), 10, after),
                             QStringLiteral("likes"));
}

SBRequestBuilder::Request SBRequestBuilder::buildUserPosts(const QString& profileId, Cursor after) const {
  return labelledPostsPage(page(QStringLiteral("profile/%1/posts").arg(pathSegment(profileId)), 10, after),
                           QStringLiteral("posts"), userPostsLabel);
}

// Extends the path of buildUserPosts with /app and has its own label, so posts from the two lists
// can be told apart after mapping even though both accept "posts".
SBRequestBuilder::Request SBRequestBuilder::buildUserAppPosts(const QString& profileId, Cursor after) const {
  return labelledPostsPage(page(QStringLiteral("profile/%1/posts/app").arg(pathSegment(profileId)), 10, after),
                           QStringLiteral("posts"), userAppPostsLabel);
}

// Takes a limit in place of a cursor and passes nullopt to page, so it asks for the start of the
// list and has no way to continue it. A limit of 3 asks for the first three posts.
SBRequestBuilder::Request SBRequestBuilder::buildUserAppPublicPosts(const QString& profileId, qint64 limit) const {
  return labelledPostsPage(
      page(QStringLiteral("profile/%1/posts/recent").arg(pathSegment(profileId)), limit, std::nullopt),
      QStringLiteral("posts"), userAppPublicPostsLabel);
}

SBRequestBuilder::Request SBRequestBuilder::buildUserCollaborations(const QString& profileId, Cursor after) const {
  return labelledPostsPage(page(QStringLiteral("profiles/%1/collaborations").arg(pathSegment(profileId)), 10, after),
                           QStringLiteral("collaborated-posts-user"), userCollabPostsLabel);
}

// The path begins with the singular "profile", while buildUserCollaborations uses "profiles".
// Copying the prefix from one to the other would change the address asked for. These posts carry
// no label.
SBRequestBuilder::Request SBRequestBuilder::buildUserStartedCollaborativePosts(const QString& userId,
                                                                               Cursor after) const {
  return unlabelledPostsPage(page(QStringLiteral("profile/%1/collaborative").arg(pathSegment(userId)), 10, after),
                             QStringLiteral("posts"));
}

// No profile id is taken or put in the path, so the request itself does not say whose
// collaborations are meant.
SBRequestBuilder::Request SBRequestBuilder::buildUserCollaborationsRequested(Cursor after) const {
  return unlabelledPostsPage(page(QStringLiteral("collaborations/requested"), 30, after),
                             QStringLiteral("collaborations-requested"));
}

// A fixed short list: five hashtags from the start, with no cursor parameter for asking further.
// buildPopularHashtags has the same shape with its own path and accept type.
SBRequestBuilder::Request SBRequestBuilder::buildTrendingHashtags() const {
  Request request = page(QStringLiteral("hashtags/trending"), 5, std::nullopt);
  request->setAcceptType(QStringLiteral("trending-hashtags"));
  request->setMapper(SBPagination::mapper<SBHashtag>());
  return request;
}

SBRequestBuilder::Request SBRequestBuilder::buildPopularHashtags() const {
  Request request = page(QStringLiteral("hashtags/popular"), 5, std::nullopt);
  request->setAcceptType(QStringLiteral("popular-hashtags"));
  request->setMapper(SBPagination::mapper<SBHashtag>());
  return request;
}

// Gets the whole category list without paging parameters, though the reply is still mapped as a
// page. It also passes a version with the accept type and attaches cache information under
// categoriesCacheKey, which no other builder in this group does.
SBRequestBuilder::Request SBRequestBuilder::buildChannelsGet() const {
  Request request = this->request(QStringLiteral("GET"), QStringLiteral("categories"));
  request->setAcceptType(QStringLiteral("categories"), QStringLiteral("1.1"));
  request->setMapper(SBPagination::mapper<SBCategory>());
  request->setCacheInformation(SBCacheInformation::withCacheKey(categoriesCacheKey, 0));
  return request;
}

// Posts come from suggested/followers and users from suggested/feed/followers, the path of
// buildSuggestedFollowingUsers. The two are easy to swap, and each path goes with its own mapper.
SBRequestBuilder::Request SBRequestBuilder::buildSuggestedFollowingPosts() const {
  return labelledPostsPage(request(QStringLiteral("GET"), QStringLiteral("suggested/followers")),
                           QStringLiteral("suggested-followers"), suggestedFollowingLabel);
}

SBRequestBuilder::Request SBRequestBuilder::buildSuggestedFollowingUsers() const {
  Request request = this->request(QStringLiteral("GET"), QStringLiteral("suggested/feed/followers"));
  request->setAcceptType(QStringLiteral("suggested-feed-followers"));
  request->setMapper(SBPagination::mapper<SBUserMeta>());
  return request;
}

// Chooses between two endpoints by one flag of the filter. Both branches end in the same accept
// type and take their label from the filter, so callers treat the results alike.
SBRequestBuilder::Request SBRequestBuilder::buildFilter(const SBSonbrixFilterBuilder& filter) const {
  // An unset flag counts as false, so a filter that says nothing about open collaboration goes to
  // posts/filter.
  const bool openCollaboration = filter.openCollaboration.value_or(false);
  Request request = this->request(QStringLiteral("GET"), openCollaboration ? QStringLiteral("posts/collaborations")
                                                                           : QStringLiteral("posts/filter"));
  // This endpoint is given just the cursor and the size, each when set. Other filter fields are
  // not carried over: a filter with size 20 and no cursor sends size=20 alone.
  if (openCollaboration) {
    QVariantMap query;
    if (filter.after) query.insert(QStringLiteral("after"), *filter.after);
    if (filter.size) query.insert(QStringLiteral("size"), *filter.size);
    request->setParameters(query);
  } else {
    // The filter writes its own query here, so a new filter field is added in build() and needs no
    // change in this method.
    request->setParameters(filter.build());
  }
  return labelledPostsPage(request, QStringLiteral("posts"), filter.requestedFromLabel());
}
