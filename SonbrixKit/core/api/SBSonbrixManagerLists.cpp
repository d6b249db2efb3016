// The API manager's comment, report and list operations.
#include "SonbrixKit/core/api/SBSonbrixManager.h"

#include "SonbrixKit/core/api/SBPostLikeChanges.h"
#include "SonbrixKit/core/api/SBUserSession.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/net/SBProvider.h"
#include "SonbrixKit/core/records/SBConfig.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPagination.h"

#include <QVersionNumber>

using platform::reactive::Signal;
using Cursor = SBRequestBuilder::Cursor;

namespace {

// A value that holds no SBConfig comes out as a null pointer, so a bad config answer gives an
// empty app id here, not an error. Callers go on to build their request with that empty id.
QString appIdOf(const QVariant& config) {
  const auto record = config.value<std::shared_ptr<SBConfig>>();
  return record ? record->appId : QString();
}

// The ids of the posts without an averaged replay gain, in page order.
QStringList postsWithoutReplayGain(const SBPagination& page) {
  QStringList ids;
  for (const QVariant& item : page.data) {
    const auto post = item.value<std::shared_ptr<SBMediaPost>>();
    // Only the presence of the "avg" key counts; its value is not looked at. Items that are not
    // posts are skipped.
    if (post && !post->replayGain.contains(QStringLiteral("avg"))) ids << post->id;
  }
  return ids;
}

// The version of the app that made the post: its own, else the one its app data names.
bool isAboveVersion1_3(const SBMediaPost& post) {
  QString version = post.appVersion;
  // The app data is decoded only when the post carries no version of its own. A missing key leaves
  // the version empty.
  if (version.isEmpty())
    version = post.decodeAppData().toMap().value(QStringLiteral("SonbrixVocalyneVersion")).toString();
  // A post that names no version anywhere counts as not above 1.3, so handleVocalyne may drop it.
  if (version.isEmpty()) return false;
  // Segments are compared as numbers, not as text: "1.10" is above 1.3 because 10 > 3, while "1.3"
  // itself is equal and gives false. Text that does not start with a number parses to a null
  // version, which is below 1.3.
  return QVersionNumber::compare(QVersionNumber::fromString(version), QVersionNumber(1, 3)) > 0;
}

}  // namespace

SBSonbrixManagerRequest SBSonbrixManager::pagedWithAppId(BuildWithAppId build) const {
  // Each run of this page function asks for the config first, since the app id is known only from
  // that answer, and flattenMap then sends the request built with it. A failed config request
  // therefore fails the page. The lambda holds copies of the members, not the manager itself.
  return pages([provider = provider_, builder = requestBuilder_, build](Cursor after) {
    return provider->request(builder->buildConfigGet()).flattenMap([provider, build, after](const QVariant& config) {
      return provider->request(build(after, appIdOf(config)));
    });
  });
}

SBSonbrixManagerRequest SBSonbrixManager::pagedUserPosts(Build build) const {
  return pages([provider = provider_, build, ownAppId = ownAppId_](Cursor after) {
    // The page is filtered before a subscriber sees it, so it can hold fewer posts than the
    // service sent, or none, while more pages still follow. A short page is no sign of the end of
    // the list.
    return provider->request(build(after)).map([ownAppId](const QVariant& page) {
      return QVariant::fromValue(handleVocalyne(page.value<std::shared_ptr<SBPagination>>(), ownAppId));
    });
  });
}

Signal SBSonbrixManager::commentPost(const SBMediaPost& post, const QString& comment) const {
  return send(requestBuilder_->buildCommentPost(post.id, comment));
}

Signal SBSonbrixManager::commentDelete(const QString& commentId, const SBMediaPost& post) const {
  return send(requestBuilder_->buildCommentDelete(commentId, post.id));
}

Signal SBSonbrixManager::commentReport(const QString& commentId, qint64 reasonId) const {
  return send(requestBuilder_->buildCommentReport(commentId, reasonId));
}

SBSonbrixManagerRequest SBSonbrixManager::commentsForPost(const SBMediaPost& post) const {
  // The id is copied out because the page function runs after this call has returned, when the
  // post reference may no longer be valid.
  return paged([builder = requestBuilder_, postId = post.id](Cursor after) {
    return builder->buildCommentsForPost(postId, after);
  });
}

Signal SBSonbrixManager::reportReasonsForType(const QString& type) const {
  return send(requestBuilder_->buildReportingReasonsForType(type));
}

SBSonbrixManagerRequest SBSonbrixManager::featuredPosts() const {
  return paged([builder = requestBuilder_](Cursor after) { return builder->buildFeaturedPosts(after); });
}

SBSonbrixManagerRequest SBSonbrixManager::promotedPosts() const {
  return paged([builder = requestBuilder_](Cursor after) { return builder->buildPromotedPosts(after); });
}

SBSonbrixManagerRequest SBSonbrixManager::postsCollaborative() const {
  return paged([builder = requestBuilder_](Cursor after) { return builder->buildCollaborativePosts(after, 10); });
}

SBSonbrixManagerRequest SBSonbrixManager::popularPosts(const std::optional<QString>& hashtag, bool currentApp) const {
  return pagedWithAppId([builder = requestBuilder_, hashtag, currentApp](Cursor after, const QString& appId) {
    // The app id narrows the list only when currentApp is set. Otherwise the builder gets no app
    // id at all, although pagedWithAppId has still fetched the config to reach this point.
    return builder->buildPopularPosts(hashtag, after, currentApp ? std::optional(appId) : std::nullopt);
  });
}

SBSonbrixManagerRequest SBSonbrixManager::trendingPosts(const std::optional<QString>& hashtag, bool currentApp) const {
  return pagedWithAppId([builder = requestBuilder_, hashtag, currentApp](Cursor after, const QString& appId) {
    return builder->buildTrendingPosts(hashtag, after, currentApp ? std::optional(appId) : std::nullopt);
  });
}

SBSonbrixManagerRequest SBSonbrixManager::openCollabPosts() const {
  return pagedWithAppId([builder = requestBuilder_](Cursor after, const QString& appId) {
    return builder->buildOpenCollabPosts(after, appId);
  });
}

SBSonbrixManagerRequest SBSonbrixManager::relatedCollabPosts(const QString& postId) const {
  return paged(
      [builder = requestBuilder_, postId](Cursor after) { return builder->buildRelatedCollabPosts(postId, after); });
}

SBSonbrixManagerRequest SBSonbrixManager::postsUserLiked(const QString& profileId) const {
  return paged(
      [builder = requestBuilder_, profileId](Cursor after) { return builder->buildUserLikedPosts(profileId, after); });
}

SBSonbrixManagerRequest SBSonbrixManager::userAllPosts(const QString& profileId) const {
  return pagedUserPosts(
      [builder = requestBuilder_, profileId](Cursor after) { return builder->buildUserPosts(profileId, after); });
}

SBSonbrixManagerRequest SBSonbrixManager::userAllPostsForApp(const QString& profileId) const {
  return pagedUserPosts(
      [builder = requestBuilder_, profileId](Cursor after) { return builder->buildUserAppPosts(profileId, after); });
}

SBSonbrixManagerRequest SBSonbrixManager::userPublicPostsForApp(const QString& profileId, qint64 limit) const {
  // Runs alongside the page; how it ends does not concern the page.
  const auto computeReplayGain = [provider = provider_, builder = requestBuilder_](const QVariant& value) {
    const auto page = value.value<std::shared_ptr<SBPagination>>();
    const QStringList ids = page ? postsWithoutReplayGain(*page) : QStringList();
    // With no ids left there is nothing to compute and no request goes out. The subscription is
    // separate from the page's own signal, so an error in it cannot fail the page.
    if (!ids.isEmpty()) provider->request(builder->buildPostsComputeReplayGain(ids)).subscribe({});
  };
  const auto firstPage = [provider = provider_, builder = requestBuilder_, ownAppId = ownAppId_, profileId, limit,
                          computeReplayGain] {
    // The order of doNext and map matters. handleVocalyne changes the page object in place, so run
    // first it would take posts out before their missing replay gain was noticed. As it stands,
    // the ids come from the page as the service sent it.
    return provider->request(builder->buildUserAppPublicPosts(profileId, limit))
        .doNext(computeReplayGain)
        .map([ownAppId](const QVariant& page) {
          return QVariant::fromValue(handleVocalyne(page.value<std::shared_ptr<SBPagination>>(), ownAppId));
        });
  };
  // This list has one page, bounded by the limit: nextAfter completes at once whatever the cursor.
  // The first page's signal is built anew for each call of next and handed to keepingOwnState with
  // the like changes.
  return {[changes = likeChanges_, firstPage] { return SBPostLikeChanges::keepingOwnState(changes, firstPage()); },
          [](qint64) { return Signal::empty(); }};
}

SBSonbrixManagerRequest SBSonbrixManager::userCollaborationPosts(const QString& profileId) const {
  return paged([builder = requestBuilder_, profileId](Cursor after) {
    return builder->buildUserCollaborations(profileId, after);
  });
}

SBSonbrixManagerRequest SBSonbrixManager::userCollaborationPostsStarted() const {
  return pages([provider = provider_, builder = requestBuilder_, session = session_](Cursor after) {
    // The user id is read at subscription, not when the request is made, so a sign-in or a change
    // of user in between is respected. The session is held weakly; a session that is gone and one
    // without a user id end in the same error.
    return Signal::defer([provider, builder, session, after] {
      const auto signedIn = session.lock();
      const QString userId = signedIn ? signedIn->userId() : QString();
      if (userId.isEmpty()) return Signal::error(SBSessionError::noActiveSession());
      return provider->request(builder->buildUserStartedCollaborativePosts(userId, after));
    });
  });
}

SBSonbrixManagerRequest SBSonbrixManager::userCollaborationPostsStarted(const QString& userId) const {
  // An empty id could only name nobody, so both blocks answer with the error that the overload
  // without an id gives when no one is signed in. No request is built.
  if (userId.isEmpty()) {
    return {[] { return Signal::error(SBSessionError::noActiveSession()); },
            [](qint64) { return Signal::error(SBSessionError::noActiveSession()); }};
  }
  return paged([builder = requestBuilder_, userId](Cursor after) {
    return builder->buildUserStartedCollaborativePosts(userId, after);
  });
}

SBSonbrixManagerRequest SBSonbrixManager::userCollaborationsRequested() const {
  return paged([builder = requestBuilder_](Cursor after) { return builder->buildUserCollaborationsRequested(after); });
}

Signal SBSonbrixManager::trendingHashtags() const { return send(requestBuilder_->buildTrendingHashtags()); }

Signal SBSonbrixManager::popularHashtags() const { return send(requestBuilder_->buildPopularHashtags()); }

Signal SBSonbrixManager::channelsGet() const { return send(requestBuilder_->buildChannelsGet()); }

Signal SBSonbrixManager::buildSuggestedFollowingPosts() const {
  return send(requestBuilder_->buildSuggestedFollowingPosts());
}

Signal SBSonbrixManager::buildSuggestedFollowingUsers() const {
  return send(requestBuilder_->buildSuggestedFollowingUsers());
}

Signal SBSonbrixManager::filterGet(const SBSonbrixFilterBuilder& filter) const {
  return send(requestBuilder_->buildFilter(filter));
}

Signal SBSonbrixManager::appLastPosts() const {
  // The config comes first because the filter needs its app id. The result is a single signal and
  // not a paged request: featured posts of this app, with a size of 10.
  return keepingOwnLikes(
      configGet().flattenMap([provider = provider_, builder = requestBuilder_](const QVariant& config) {
        SBSonbrixFilterBuilder filter;
        filter.featured = true;
        filter.appID = appIdOf(config);
        filter.size = 10;
        return provider->request(builder->buildFilter(filter));
      }));
}

std::shared_ptr<SBPagination> SBSonbrixManager::handleVocalyne(const std::shared_ptr<SBPagination>& page,
                                                               const QString& ownAppId) {
  // Without a page or an own app id there is nothing to compare, and the page goes back
  // unfiltered.
  if (!page || ownAppId.isEmpty()) return page;
  QVariantList kept;
  for (const QVariant& item : page->data) {
    const auto post = item.value<std::shared_ptr<SBMediaPost>>();
    // A post is dropped only if it comes from the own app, is not featured and is not above
    // version 1.3. An own post from "1.2" goes, one from "1.4" stays, and a featured "1.2" stays
    // too. The null test must come first, as the others read the post; the version test comes last
    // because it may have to decode app data.
    if (!post || post->appID != ownAppId || post->featured || isAboveVersion1_3(*post)) kept << item;
  }
  // The shared page itself is changed, so everyone who holds this pointer sees the filtered list.
  // The other fields of the page are left alone.
  page->data = kept;
  return page;
}
