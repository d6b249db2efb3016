/*
 * Presents one shared media post to the screens: its rights, its liked and followed state, its
 * likes count, the models of screens opened from it and the actions on it. Rights are worked out
 * at construction, while the flags and the count are recomputed from the post and the session
 * cache whenever either is known to change. Following, promoting and asking to collaborate change
 * the post first and undo that if the request fails. Removals are announced through the
 * notification centre once the request completes. Without a manager the actions complete without
 * sending anything.
 */
#include "SonbrixKit/social/models/SBFeedPostModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "SonbrixKit/social/models/SBFeedPostTagMusicModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/models/SBRelatedPostsModel.h"
#include "SonbrixKit/social/models/SBSinglePostModel.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

using platform::reactive::Signal;
using Kind = SBFeatureModels::Kind;

namespace {

const QString collaborationAlways = QStringLiteral("always");
const QString collaborationRequest = QStringLiteral("request");

}  // namespace

SBFeedPostModel::SBFeedPostModel(std::shared_ptr<SBMediaPost> mediaPost, std::shared_ptr<SBSessionModel> sessionModel,
                                 bool listManagesContent)
    : SBBaseModel(std::move(sessionModel)), mediaPost_(std::move(mediaPost)) {
  computeRights(listManagesContent);
  // Likes are watched under the post's id but follows under its owner's profile id, so models of
  // different posts by one owner watch the same follow entry.
  bindToCache(mediaPost_->id, SBSessionCache::likeType, cacheLiked_);
  bindToCache(mediaPost_->profileID, SBSessionCache::followType, cacheFollowed_);
  // These two calls give the flags and the count their first values even when there is no session
  // cache and `bindToCache` returned early.
  updateFlags();
  readLikesCount();
}

SBFeedPostModel::~SBFeedPostModel() {
  // The subscriptions hold a bare `this` and references to its fields, so they must end before the
  // fields do.
  for (const auto& binding : bindings_) binding.dispose();
}

// Uses the user id at the time of construction. For example, for another user's post with the
// setting "request" and collaboration enabled, `canRequestCollaborate_` is true while
// `canCollaborate_`, `canDelete_` and `canManage_` are false.
void SBFeedPostModel::computeRights(bool listManagesContent) {
  const QString userId = SBModelServices::signedInUserId(*this);
  const SBMediaPost& post = *mediaPost_;
  const bool own = post.isLoggedInUserPost(userId);
  const bool collaborationEnabled = post.appLinks && post.appLinks->collaborationEnabled;
  canDelete_ = own;
  canManage_ = own;
  canImport_ = own && SBModelServices::settings(*this).canImport() &&
               post.isCreatedInCurrentApp(SBModelServices::settings(*this).sonbrixAppSchema());
  canChangePrivacy_ = own && !post.collaborative;
  // The setting can equal only one of the two strings, so this right and the next are never
  // granted together.
  canCollaborate_ = !own && post.userCollaborationSettings == collaborationAlways && collaborationEnabled;
  canRequestCollaborate_ = !own && post.userCollaborationSettings == collaborationRequest && collaborationEnabled;
  // Meant for someone who took part in a post without owning it, and granted only in a list that
  // manages content.
  canHideCollaboration_ = listManagesContent && !own && post.isLoggedInUserCollabPost(userId);
  canTagMusic_ = listManagesContent;
  isPromotedPost_ = post.promoted;
}

// `member` must be a field of this model, because the subscription keeps the reference and writes
// to it on each change.
void SBFeedPostModel::bindToCache(const QString& id, const QString& type, bool& member) {
  const auto cache = SBModelServices::sessionCache(*this);
  if (!cache) return;
  // The subscriptions end in the destructor, on the main thread that delivers them.
  const bool likes = type == SBSessionCache::likeType;
  bindings_ << cache->idChanged(id, type).subscribeNext([this, &member, likes](const QVariant& value) {
    member = value.toBool();
    updateFlags();
    // The count depends on the cached like but not on the cached follow, so only like changes
    // reread it.
    if (likes) readLikesCount();
  });
}

// Either source is enough to set a flag: a post with `isLiked` false still shows as liked while
// the cache says so, and shows as not liked only when both are false. Setters run only on a
// difference, so repeated calls write nothing new.
void SBFeedPostModel::updateFlags() {
  const bool liked = mediaPost_->isLiked || cacheLiked_;
  const bool followed = mediaPost_->isFollowed || cacheFollowed_;
  if (isLiked() != liked) setIsLiked(liked);
  if (isFollowed() != followed) setIsFollowed(followed);
  if (collaborationRequested_.get<bool>() != mediaPost_->collaborationRequested)
    collaborationRequested_.setValue(mediaPost_->collaborationRequested);
}

QList<std::shared_ptr<SBBaseModel>> SBFeedPostModel::collaborators() const {
  QList<std::shared_ptr<SBBaseModel>> users;
  for (const auto& collaborator : mediaPost_->collaborators) {
    // A null model, as when no maker is installed for the kind, is left out, so the list can be
    // shorter than the post's collaborators.
    if (auto user = collaboratorModel(*collaborator)) users << user;
  }
  return users;
}

std::shared_ptr<SBBaseModel> SBFeedPostModel::collaboratorModel(const SBCollaborator& collaborator) const {
  return SBFeatureModels::make(Kind::UserFromCollaborator, sessionModel(), QVariant::fromValue(collaborator));
}

bool SBFeedPostModel::postByCurrentUser() const {
  const QString userId = SBModelServices::signedInUserId(*this);
  // Without the empty check, a viewer who is not signed in would count as the owner of a post that
  // has no profile id.
  return !userId.isEmpty() && userId == mediaPost_->profileID;
}

Signal SBFeedPostModel::postByCurrentUserSignal() const {
  // The profile id and the managing right are copied in, so the mapping needs no live model. Where
  // the right was granted, the signal gives true for every user id.
  return SBModelServices::signedInUserIdSignal(*this).map(
      [profileId = mediaPost_->profileID, canManage = canManage_](const QVariant& userId) {
        return QVariant((!userId.toString().isEmpty() && userId.toString() == profileId) || canManage);
      });
}

bool SBFeedPostModel::canFollow() const { return !mediaPost_->profileID.isEmpty(); }

std::shared_ptr<SBSinglePostModel> SBFeedPostModel::feed() {
  // Hands over this same model rather than a new one, so the single post list shares its state;
  // the model must already be owned by a shared pointer.
  return std::make_shared<SBSinglePostModel>(sessionModel(), shared_from_this());
}

std::shared_ptr<SBBaseModel> SBFeedPostModel::make() const {
  return SBFeatureModels::make(Kind::OpenMake, sessionModel(), QVariant::fromValue(mediaPost_));
}

std::shared_ptr<SBBaseModel> SBFeedPostModel::import() const {
  return SBFeatureModels::make(Kind::OpenImport, sessionModel(), QVariant::fromValue(mediaPost_));
}

std::shared_ptr<SBBaseModel> SBFeedPostModel::collaborate() const {
  return SBFeatureModels::make(Kind::OpenCollaborate, sessionModel(), QVariant::fromValue(mediaPost_));
}

std::shared_ptr<SBBaseModel> SBFeedPostModel::open() const {
  return SBFeatureModels::make(Kind::OpenFeatured, sessionModel(), QVariant::fromValue(mediaPost_));
}

std::shared_ptr<SBFeedPostTagMusicModel> SBFeedPostModel::tagMusic() const {
  return std::make_shared<SBFeedPostTagMusicModel>(mediaPost_, sessionModel());
}

std::shared_ptr<SBBaseModel> SBFeedPostModel::share() const {
  return SBFeatureModels::make(Kind::Share, sessionModel(), QVariant::fromValue(mediaPost_));
}

std::shared_ptr<SBBaseModel> SBFeedPostModel::store() const {
  return SBFeatureModels::make(Kind::Store, sessionModel(), QVariant::fromValue(mediaPost_));
}

std::shared_ptr<SBBaseModel> SBFeedPostModel::authentication() const {
  return SBFeatureModels::make(Kind::Authentication, sessionModel());
}

std::shared_ptr<SBBaseModel> SBFeedPostModel::report() const {
  const QVariantMap page{{QStringLiteral("url"), mediaPost_->reportUrl}, {QStringLiteral("title"), QString()}};
  return SBFeatureModels::make(Kind::WebContent, sessionModel(), page);
}

std::shared_ptr<SBRelatedPostsModel> SBFeedPostModel::relatedPostsModel() const {
  return std::make_shared<SBRelatedPostsModel>(mediaPost_, sessionModel());
}

// Nothing runs until the signal is subscribed to, and then it runs on the main scheduler, where
// the post and the flags are changed. Each further subscription runs the work again.
Signal SBFeedPostModel::onMain(std::function<Signal()> work) {
  return Signal::defer(std::move(work)).subscribeOn(SBModelSchedulers::main());
}

// The undo runs before the error is passed on, so a subscriber that handles the error already sees
// the restored state.
Signal SBFeedPostModel::undoneOnFailure(const Signal& request, std::function<void()> undo) {
  return request.catchError([undo](const platform::foundation::Error& error) {
    return onMain([undo, error] {
      undo();
      return Signal::error(error);
    });
  });
}

// The second signal starts only when the request completes, so a failed request announces nothing.
// Only the post's id is captured, so the announcement does not depend on the model still existing.
Signal SBFeedPostModel::announcingDeletion(const Signal& request) const {
  return request.concat(onMain([postId = mediaPost_->id] {
    platform::foundation::NotificationCenter::defaultCenter().post(feedPostDeletedNotification, nullptr,
                                                                   {{feedPostIdKey, postId}});
    return Signal::empty();
  }));
}

void SBFeedPostModel::track(const QString& event, const QVariantMap& properties) const {
  QXAAnalytics::trackEvent(event, properties);
}

std::optional<qint64> SBFeedPostModel::likesCount() const {
  const auto count = mediaPost_->likesCount();
  // Covers a like that the cache knows of and the post does not yet: the post's count goes through
  // `incrementedCount`, starting from 0 if it has none. Once the post itself is marked liked, its
  // count is used as it stands.
  return cacheLiked_ && !mediaPost_->isLiked ? SBSessionCache::incrementedCount(count.value_or(0)) : count;
}

void SBFeedPostModel::readLikesCount() {
  const auto count = likesCount();
  // A missing count becomes an invalid variant, which keeps it distinct from a count of 0.
  const QVariant value = count ? QVariant(*count) : QVariant();
  if (likesCount_.value() != value) likesCount_.setValue(value);
}

// Whether to like or unlike is decided at the call, not on subscription as in `follow`, and the
// analytics event is sent then too.
Signal SBFeedPostModel::like() {
  const auto manager = SBModelServices::sonbrixManager(*this);
  if (!manager) return Signal::empty();
  // The count changes at once, then as the service answers or refuses.
  const auto reread = [self = weak_from_this()] {
    // The weak pointer lets the model go while a request is running; the reread is then skipped.
    if (const auto model = std::static_pointer_cast<SBFeedPostModel>(self.lock())) model->readLikesCount();
  };
  return sendLike(*manager).finally(reread);
}

Signal SBFeedPostModel::sendLike(const SBSonbrixManager& manager) {
  // Tests the combined flag, so a like known only to the cache also leads to an unlike. Only likes
  // are tracked.
  if (isLiked()) return manager.postUnlike(mediaPost_);
  const SBMediaPost& post = *mediaPost_;
  track(QStringLiteral("[SB]Liked post"), {{QStringLiteral("postId"), post.id},
                                           {QStringLiteral("ownerId"), post.profileID},
                                           {QStringLiteral("requestAPI"), post.requestedFrom()},
                                           {QStringLiteral("likeActionDoubleTap"), doubleTapLike_},
                                           {QStringLiteral("postIsPromoted"), post.promoted}});
  return manager.postLike(mediaPost_);
}

Signal SBFeedPostModel::follow() {
  return onMain([self = shared_from_this()]() -> Signal {
    const auto manager = SBModelServices::sonbrixManager(*self);
    if (!manager) return Signal::empty();
    SBMediaPost& post = *self->mediaPost_;
    // Remembers the post's own flag, not the combined one, because the undo writes it back to the
    // post.
    const bool wasFollowed = post.isFollowed;
    const auto undo = [self, wasFollowed] {
      self->mediaPost_->isFollowed = wasFollowed;
      self->updateFlags();
    };
    if (self->isFollowed()) {
      // Changes only the post's flag. While the cache still reports the owner as followed, the
      // combined flag stays true, and it follows when the cache entry changes.
      post.isFollowed = false;
      self->updateFlags();
      return undoneOnFailure(manager->userUnfollow(post.profileID), undo);
    }
    self->track(QStringLiteral("[SB]Followed user"),
                {{QStringLiteral("requestAPI"), post.requestedFrom()},
                 {QStringLiteral("postIsPromoted"), post.promoted},
                 {QStringLiteral("ownerId"), post.profileID.isEmpty() ? QStringLiteral("Unknown") : post.profileID}});
    // Set before the request is sent so that screens react at once; `undo` already holds the
    // earlier value.
    post.isFollowed = true;
    self->updateFlags();
    return undoneOnFailure(manager->postFollow(self->mediaPost_), undo);
  });
}

Signal SBFeedPostModel::promotePost() {
  return onMain([self = shared_from_this()]() -> Signal {
    const auto manager = SBModelServices::sonbrixManager(*self);
    SBMediaPost& post = *self->mediaPost_;
    // Asks about this user's promotion and not about `promoted` alone, so a post that is already
    // promoted can get through.
    if (!manager || post.isLoggedInUserPromotedPost(SBModelServices::signedInUserId(*self))) return Signal::empty();
    self->track(QStringLiteral("[SB] Promoted Post"), {{QStringLiteral("postId"), post.id},
                                                       {QStringLiteral("ownerId"), post.profileID},
                                                       {QStringLiteral("postIsPromoted"), post.promoted},
                                                       {QStringLiteral("requestAPI"), post.requestedFrom()}});
    // Since the flag may already be true here, a failure restores the earlier value instead of
    // simply clearing it.
    const bool wasPromoted = post.promoted;
    post.promoted = true;
    return undoneOnFailure(manager->postPromote(post),
                           [self, wasPromoted] { self->mediaPost_->promoted = wasPromoted; });
  });
}

Signal SBFeedPostModel::unPromotePost() {
  return onMain([self = shared_from_this()]() -> Signal {
    const auto manager = SBModelServices::sonbrixManager(*self);
    SBMediaPost& post = *self->mediaPost_;
    // Both conditions must hold, so the undo below can set the flag back to true without having
    // saved it.
    if (!manager || !post.promoted || !post.isLoggedInUserPromotedPost(SBModelServices::signedInUserId(*self))) {
      return Signal::empty();
    }
    self->track(QStringLiteral("[SB] UnPromoted Post"), {{QStringLiteral("postId"), post.id},
                                                         {QStringLiteral("ownerId"), post.profileID},
                                                         {QStringLiteral("requestAPI"), post.requestedFrom()}});
    post.promoted = false;
    // The failure handler sits inside the announcement, so a refused request restores the flag,
    // passes the error on and announces nothing.
    return self->announcingDeletion(
        undoneOnFailure(manager->postUnpromote(post), [self] { self->mediaPost_->promoted = true; }));
  });
}

// The direction is chosen at the call: a post that is not featured is made public, a featured one
// private. Unlike `follow`, this changes the flag only after the request completes, so a failure
// has nothing to undo. The final step holds the post, not the model.
Signal SBFeedPostModel::changePrivacy() {
  const auto manager = SBModelServices::sonbrixManager(*this);
  if (!manager) return Signal::empty();
  const bool makePublic = !mediaPost_->featured;
  const Signal request = makePublic ? manager->postPublic(*mediaPost_) : manager->postPrivate(*mediaPost_);
  return request.concat(onMain([post = mediaPost_, makePublic] {
    post->featured = makePublic;
    return Signal::empty();
  }));
}

Signal SBFeedPostModel::deletePost() {
  const auto manager = SBModelServices::sonbrixManager(*this);
  return manager ? announcingDeletion(manager->postDelete(mediaPost_->id)) : Signal::empty();
}

Signal SBFeedPostModel::hideCollab() {
  const auto manager = SBModelServices::sonbrixManager(*this);
  // Posts the same notification as `deletePost`, carrying only the post's id, so an observer
  // cannot tell hiding from deleting by it.
  return manager ? announcingDeletion(manager->postHide(*mediaPost_)) : Signal::empty();
}

Signal SBFeedPostModel::reportPostWithReason(qint64 reasonId) {
  const auto manager = SBModelServices::sonbrixManager(*this);
  return manager ? manager->postReport(*mediaPost_, reasonId) : Signal::empty();
}

QString SBFeedPostModel::reportItemId() const { return mediaPost_->id; }

Signal SBFeedPostModel::requestToCollaborate() {
  return onMain([self = shared_from_this()]() -> Signal {
    const auto manager = SBModelServices::sonbrixManager(*self);
    const auto cache = SBModelServices::sessionCache(*self);
    SBMediaPost& post = *self->mediaPost_;
    // A post already marked as requested sends nothing, which keeps a second tap from repeating
    // the request.
    if (!manager || !cache || post.collaborationRequested) return Signal::empty();
    const bool wasFollowed = post.isFollowed;
    // Asking to collaborate also follows the owner, both on the post and in the cache. The
    // returned change is kept because `rollback` needs it if the request fails.
    post.isFollowed = true;
    const SBSessionCache::Change following = cache->change(post.profileID, SBSessionCache::followType, true);
    // Marks the post requested at once, and clears the mark again if the request fails.
    const Signal request = manager->postRequestToCollaborate(self->mediaPost_);
    // Must come after the request is made: that call marks the post as requested, and
    // `updateFlags` is what copies the mark into the observable property.
    self->updateFlags();
    // Both the post's flag and the cache entry are put back before `updateFlags` runs, so that it
    // publishes the restored state.
    return undoneOnFailure(request, [self, cache, following, wasFollowed] {
      self->mediaPost_->isFollowed = wasFollowed;
      cache->rollback(following);
      self->updateFlags();
    });
  });
}

Signal SBFeedPostModel::playlistPost() const { return Signal::empty(); }

QString SBFeedPostModel::description() const { return QStringLiteral("<SBFeedPostModel: %1 >").arg(mediaPost_->id); }
