/*
 * Builds the signals for configuration and post requests and keeps the posts' local state in step
 * with the service. Answers pass through the shared like changes, so a read cannot overwrite a
 * like made while it ran. A like changes the post and cache first, then sends, and ends by
 * settling on the service's answer or restoring the earlier state. The lambdas hold shared
 * pointers and values instead of the manager, so a signal can outlive it.
 */
#include "SonbrixKit/core/api/SBSonbrixManager.h"

#include "SonbrixKit/core/api/SBPostLikeChanges.h"
#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/api/SBUserChanges.h"
#include "SonbrixKit/core/net/SBProvider.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostLike.h"
#include "SonbrixKit/core/records/SBMediaPostMusic.h"

using platform::foundation::Error;
using platform::reactive::Scheduler;
using platform::reactive::Signal;
using platform::reactive::Subscriber;

namespace {

// What a like or unlike found before it changed the post, to put back on failure.
struct LikeState {
  std::optional<qint64> likesCount;
  bool isLiked = false;
  // Kept apart from isLiked because the cache and the post may disagree beforehand; each gets its
  // own earlier value back.
  SBSessionCache::Change cached;
};

Signal onScheduler(const std::shared_ptr<Scheduler>& scheduler, std::function<QVariant()> work) {
  // Deferring keeps the work from running when the signal is built: it runs on the given
  // scheduler, once for each subscription.
  return Signal::defer([work] { return Signal::value(work()); }).subscribeOn(scheduler);
}

}  // namespace

SBSonbrixManager::SBSonbrixManager(std::shared_ptr<SBProvider> provider, std::shared_ptr<SBUploadManager> uploadManager,
                                   std::weak_ptr<SBUserSession> session, std::shared_ptr<SBSessionCache> sessionCache,
                                   std::shared_ptr<const SBRequestBuilder> requestBuilder, SBSettings& settings,
                                   QString ownAppId, Schedulers schedulers)
    : provider_(std::move(provider)),
      uploadManager_(std::move(uploadManager)),
      session_(std::move(session)),
      sessionCache_(std::move(sessionCache)),
      requestBuilder_(std::move(requestBuilder)),
      settings_(settings),
      ownAppId_(std::move(ownAppId)),
      schedulers_{schedulers.background ? schedulers.background : Scheduler::serial(QStringLiteral("co.sonbrix.api")),
                  schedulers.main ? schedulers.main : Scheduler::main()},
      userChanges_(std::make_shared<SBUserChanges>()),
      likeChanges_(std::make_shared<SBPostLikeChanges>()) {}

// The provider's answer is wrapped here, so callers need no like handling of their own.
Signal SBSonbrixManager::send(const SBRequestBuilder::Request& request) const {
  return keepingOwnLikes(provider_->request(request));
}

SBSonbrixManagerRequest SBSonbrixManager::pages(Page page) const {
  // Both blocks share this wrapper, which holds the like changes itself and so keeps working after
  // the manager is gone.
  const auto kept = [changes = likeChanges_, page](SBRequestBuilder::Cursor after) {
    return SBPostLikeChanges::keepingOwnState(changes, page(after));
  };
  return {[kept] { return kept(std::nullopt); }, [kept](qint64 cursor) { return kept(cursor); }};
}

Signal SBSonbrixManager::keepingOwnLikes(const Signal& read) const {
  return SBPostLikeChanges::keepingOwnState(likeChanges_, read);
}

SBSonbrixManagerRequest SBSonbrixManager::paged(Build build) const {
  // The record is built when a page is asked for, because only then is its cursor known.
  return pages(
      [provider = provider_, build](SBRequestBuilder::Cursor after) { return provider->request(build(after)); });
}

Signal SBSonbrixManager::onMain(std::function<QVariant()> work) const { return onScheduler(schedulers_.main, work); }

Signal SBSonbrixManager::undoneOnFailure(const Signal& request, std::function<void()> undo) const {
  // Built here but run only if the request fails, since the signal is cold.
  const Signal undone = onMain([undo] {
    undo();
    return QVariant();
  });
  // The undo finishes before the original error is sent on, so whoever handles the failure already
  // sees the restored state.
  return request.catchError(
      [undone](const Error& error) { return undone.then([error] { return Signal::error(error); }); });
}

Signal SBSonbrixManager::configGet() const { return send(requestBuilder_->buildConfigGet()); }

Signal SBSonbrixManager::postGet(const QString& postId) const { return send(requestBuilder_->buildPostGet(postId)); }

Signal SBSonbrixManager::postDelete(const QString& postId) const {
  return send(requestBuilder_->buildPostDelete(postId));
}

Signal SBSonbrixManager::postPublic(const SBMediaPost& post) const {
  return send(requestBuilder_->buildPostVisibilityChange(post, true));
}

Signal SBSonbrixManager::postPrivate(const SBMediaPost& post) const {
  return send(requestBuilder_->buildPostVisibilityChange(post, false));
}

// The post and the cache change on the main scheduler, where screens read them. Reads
// answered meanwhile keep the state the person gave the post.
Signal SBSonbrixManager::changeLike(const std::shared_ptr<SBMediaPost>& post, bool like) const {
  // Shared because the first step fills it on subscription and the undo reads it later, after this
  // method has returned.
  const auto before = std::make_shared<LikeState>();
  const std::shared_ptr<SBSessionCache> cache = sessionCache_;
  const std::shared_ptr<SBPostLikeChanges> changes = likeChanges_;
  // Takes the flag first and the count second, the reverse of the local LikeState, although the
  // two types share a name.
  const auto stateOf = [](const SBMediaPost& post) {
    return SBPostLikeChanges::LikeState{post.isLiked, post.likesCount()};
  };
  const Signal changed = onMain([post, like, before, cache, changes, stateOf]() -> QVariant {
    // A post without an id has nothing to address at the service, so it only changes locally: the
    // count becomes 1 or 0, and returning false stops the request.
    if (post->id.isEmpty()) {
      post->setLikesCount(like ? 1 : 0);
      post->isLiked = like;
      return false;
    }
    *before = {post->likesCount(), post->isLiked, cache->change(post->id, SBSessionCache::likeType, like)};
    // The cache was already set above, so a post that has the wanted state still corrects the
    // cache but sends nothing and keeps its count.
    if (before->isLiked == like) return false;
    // An unknown count is taken as 0, so a like makes it 1 and an unlike leaves it 0. A known 4
    // becomes 5 or 3.
    post->setLikesCount(like ? SBSessionCache::incrementedCount(before->likesCount.value_or(0))
                             : SBSessionCache::decrementedCount(before->likesCount.value_or(0)));
    post->isLiked = like;
    // Recorded after both fields are set, since stateOf reads the post as it stands now.
    changes->sent(post->id, stateOf(*post));
    return true;
  });
  const Signal request =
      send(like ? requestBuilder_->buildPostLike(post->id) : requestBuilder_->buildPostUnLike(post->id));
  const Signal confirmed =
      request.flattenMap([main = schedulers_.main, post, like, changes, stateOf](const QVariant& value) {
        // The answer is applied on the main scheduler, like the first change, so the post's fields
        // are not written from the provider's thread.
        return onScheduler(main, [post, like, value, changes, stateOf] {
          // The service's count replaces the local guess: a post raised from 4 to 5 shows 7 if the
          // answer says 7. An answer of another type leaves the guess in place.
          if (const auto answer = value.value<std::shared_ptr<SBMediaPostLike>>())
            post->setLikesCount(answer->likesCount);
          post->isLiked = like;
          changes->settled(post->id, stateOf(*post));
          return QVariant();
        });
      });
  // Wraps the confirmed signal, not the bare request, so an error from either step leads to the
  // undo.
  const Signal sent = undoneOnFailure(confirmed, [post, before, cache, changes, stateOf] {
    // Restores the saved values instead of counting back, so a count that was unknown becomes
    // unknown again and not 0.
    post->setLikesCount(before->likesCount);
    post->isLiked = before->isLiked;
    cache->rollback(before->cached);
    // Must follow the restoring, so that the state recorded as settled is the earlier one and not
    // the failed like.
    changes->settled(post->id, stateOf(*post));
  });
  // Ended however the request ends, also when nobody waits for it any more.
  const Signal tracked = Signal::create([sent, changes, postId = post->id](const Subscriber& subscriber) {
    sent.subscribe(subscriber);
    return platform::reactive::Disposable::action([changes, postId] { changes->ended(postId); });
  });
  // The request is subscribed only after the local change reports true; otherwise the signal
  // completes empty. Dropping the values hides the internal flag and placeholders from callers.
  return changed.flattenMap([tracked](const QVariant& sends) { return sends.toBool() ? tracked : Signal::empty(); })
      .ignoreValues();
}

Signal SBSonbrixManager::postLike(const std::shared_ptr<SBMediaPost>& post) const {
  // Only the start moves to the background; the post and cache are still changed on the main
  // scheduler, which changeLike chooses itself.
  return changeLike(post, true).subscribeOn(schedulers_.background);
}

Signal SBSonbrixManager::postUnlike(const std::shared_ptr<SBMediaPost>& post) const { return changeLike(post, false); }

Signal SBSonbrixManager::postFollow(const std::shared_ptr<SBMediaPost>& post) const {
  // The owner's id drives the local follow state, while the request is built from the whole post
  // at the time of the call.
  return changeFollow(post->profileID, true, requestBuilder_->buildPostFollow(*post));
}

SBSonbrixManagerRequest SBSonbrixManager::postLikes(const SBMediaPost& post) const {
  // Copies the id, so later pages do not depend on the caller keeping the post alive.
  return paged([builder = requestBuilder_, postId = post.id](SBRequestBuilder::Cursor after) {
    return builder->buildPostLikes(postId, after);
  });
}

Signal SBSonbrixManager::changeCollaborationRequest(const std::shared_ptr<SBMediaPost>& post, bool requested,
                                                    const SBRequestBuilder::Request& request) const {
  // Read before the overwrite and captured by value: a request that turned false into true puts
  // false back on failure.
  const bool before = post->collaborationRequested;
  post->collaborationRequested = requested;
  return undoneOnFailure(send(request), [post, before] { post->collaborationRequested = before; });
}

Signal SBSonbrixManager::postRequestToCollaborate(const std::shared_ptr<SBMediaPost>& post) const {
  return changeCollaborationRequest(post, true, requestBuilder_->buildPostRequestCollaborate(post->id));
}

Signal SBSonbrixManager::postRemoveRequestToCollaborate(const std::shared_ptr<SBMediaPost>& post) const {
  return changeCollaborationRequest(post, false, requestBuilder_->buildPostRemoveRequestCollaborate(post->id));
}

Signal SBSonbrixManager::postReport(const SBMediaPost& post, qint64 reasonId) const {
  return send(requestBuilder_->buildPostReport(post.id, reasonId));
}

Signal SBSonbrixManager::postUpdateCaption(const SBMediaPost& post, const QString& caption) const {
  return send(requestBuilder_->buildPostUpdate(post.id, caption));
}

Signal SBSonbrixManager::postUpdateMusic(const SBMediaPost& post, const QVariantMap& music) const {
  Error error;
  const auto record = SBMediaPostMusic::jsonMap().fromJson(QJsonObject::fromVariantMap(music), &error);
  // A map that cannot be read as a music record gives a failing signal with the parsing error, and
  // no request is made.
  if (!record) return Signal::error(SBError::parsingError(error));
  return send(requestBuilder_->buildPostMusicUpdate(*record, post.id));
}

Signal SBSonbrixManager::postUpdateAdCampaign(const SBMediaPost& post, const QVariantMap& adCampaign) const {
  return send(requestBuilder_->buildPostAdCampaignUpdate(adCampaign, post.id));
}

Signal SBSonbrixManager::postHide(const SBMediaPost& post) const {
  return send(requestBuilder_->buildPostHide(post.id));
}

Signal SBSonbrixManager::postPromote(const SBMediaPost& post) const {
  return send(requestBuilder_->buildPostPromote(post.id));
}

Signal SBSonbrixManager::postUnpromote(const SBMediaPost& post) const {
  return send(requestBuilder_->buildPostUnpromote(post.id));
}
