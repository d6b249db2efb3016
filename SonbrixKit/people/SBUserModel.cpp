/*
 * Keeps one person's profile and relation to the viewer, and sends the requests that change them.
 * The model is fed either by the session's user signal or by the session cache's follow set, and a
 * single binding holds whichever it is. Records come in through copyProfile, which ends by raising
 * a revision number that tells observers to read the plain fields again. Fetch, block, follow and
 * the collaboration update are deferred and read the model's state at subscription; the report and
 * playlist requests read it when called.
 */
#include "SonbrixKit/people/SBUserModel.h"

#include "SonbrixKit/account/SBUserPushSettingsModel.h"
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBCollaborator.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/social/models/SBModelServices.h"

using platform::reactive::Signal;

namespace {
const QString followedUserEvent = QStringLiteral("[SB]Followed user");

QString orDefault(const QString& value, const QString& fallback) { return value.isEmpty() ? fallback : value; }

// The session's user with another collaboration setting, as a new record so that
// everyone following the user sees the change.
void setSessionCollaboration(SBSession& session, const QString& value) {
  const auto user = session.user();
  if (!user) return;
  // Copies the record the session holds at this moment, so a rollback undoes only this setting and
  // keeps other fields that changed in between.
  auto changed = std::make_shared<QXKUser>(*user);
  changed->collaborationSettings = value;
  session.setUser(std::move(changed));
}
}  // namespace

SBUserModel::SBUserModel(std::shared_ptr<SBSessionModel> sessionModel) : SBAccountUserModel(std::move(sessionModel)) {}

SBUserModel::SBUserModel(std::shared_ptr<SBSessionModel> sessionModel, const QString& profileId, bool isFollowing)
    : SBAccountUserModel(std::move(sessionModel)) {
  profileId_.setValue(profileId);
  isFollowing_.setValue(isFollowing);
  // The creator's flag wins at first; after it, every add or remove of this id.
  if (const auto cache = SBModelServices::sessionCache(*this)) {
    // The callback holds a plain `this`, because shared_from_this can't be used inside a
    // constructor; the destructor ends the binding.
    binding_ =
        cache->idChanged(profileId, SBSessionCache::followType).skip(1).subscribeNext([this](const QVariant& on) {
          followChanged(on.toBool());
        });
  }
}

// Either binding calls back through a raw pointer, so it has to end before the fields are
// destroyed.
SBUserModel::~SBUserModel() { binding_.dispose(); }

std::shared_ptr<SBUserModel> SBUserModel::withCurrentUserSessionModel(std::shared_ptr<SBSessionModel> sessionModel) {
  // std::make_shared can't reach the private constructor; a shared_ptr made from `new` still sets
  // up weak_from_this.
  std::shared_ptr<SBUserModel> model(new SBUserModel(std::move(sessionModel)));
  if (const auto& session = model->session()) {
    // A raw pointer, since a shared one in the callback would make the model own itself through
    // its binding and never be freed.
    SBUserModel* self = model.get();
    model->binding_ = session->userSignal().subscribeNext(
        [self](const QVariant& user) { self->copySessionUser(user.value<std::shared_ptr<QXKUser>>()); });
  }
  return model;
}

void SBUserModel::copySessionUser(const std::shared_ptr<QXKUser>& user) {
  // With no session user, a blank record is copied in, which clears the id, profile and settings
  // of the user before.
  const QXKUser none;
  const QXKUser& record = user ? *user : none;
  // The id goes first, so that whoever reacts to the new profile already reads the id it belongs
  // to.
  profileId_.setValue(record.userId);
  copyProfile(record);
  collaborationSettings_.setValue(record.collaborationSettings);
  pushSettings_ = record.pushNotificationSettings
                      ? std::make_shared<SBUserPushSettingsModel>(record.pushNotificationSettings, sessionModel())
                      : nullptr;
}

// For a record fetched by id: the id, collaboration setting and push settings stay as they are.
// The follow flag is set directly, not through followChanged, because the followers count comes
// from the same record and must not be adjusted again.
void SBUserModel::copyFetched(const QXKUser& user) {
  copyProfile(user);
  isFollowing_.setValue(user.isFollowing);
  isBlocked_.setValue(user.isBlocked);
}

void SBUserModel::followChanged(bool following) {
  // A repeated state stops here, so the followers count moves only when the flag really turns.
  if (following == isFollowing()) return;
  setIsFollowing(following);
  // A count the service never sent stays unknown; a count of 0 is known and goes on.
  if (!counts_.followedBy) return;
  counts_.followedBy = following ? SBSessionCache::incrementedCount(counts_.followedBy)
                                 : SBSessionCache::decrementedCount(counts_.followedBy);
  // The count is a plain field without a signal of its own, so the revision announces it.
  profileRevision_.setValue(profileRevision_.get<int>() + 1);
}

void SBUserModel::copyProfile(const QXKUser& user) {
  username_.setValue(user.username);
  profileImageUrl_.setValue(user.profileImageUrl);
  bio_ = user.bio;
  // Filled by position: the order must match the fields of Counts, or the numbers silently swap
  // places.
  counts_ = {user.followingCount, user.followersCount, user.playlistPostsCount, user.publicPostsCount,
             user.collaboratorsCount};
  linkedServices_ = user.services;
  instruments_ = user.instruments;
  // Raised last, say from 3 to 4, so that an observer of profileSignal finds the bio, counts,
  // services and instruments already replaced.
  profileRevision_.setValue(profileRevision_.get<int>() + 1);
}

std::shared_ptr<SBUserModel> SBUserModel::fromMediaPost(const SBMediaPost& post,
                                                        std::shared_ptr<SBSessionModel> sessionModel) {
  auto model = std::make_shared<SBUserModel>(std::move(sessionModel), post.profileID, post.isFollowed);
  model->setUsername(post.username());
  model->setProfileImageUrl(post.userProfileImageURL());
  return model;
}

std::shared_ptr<SBUserModel> SBUserModel::fromUser(const QXKUser& user, std::shared_ptr<SBSessionModel> sessionModel) {
  if (user.userId.isEmpty()) return nullptr;
  auto model = std::make_shared<SBUserModel>(std::move(sessionModel), user.userId, user.isFollowing);
  model->setUsername(user.username);
  model->setProfileImageUrl(user.profileImageUrl);
  return model;
}

std::shared_ptr<SBUserModel> SBUserModel::fromCollaborator(const SBCollaborator& collaborator,
                                                           std::shared_ptr<SBSessionModel> sessionModel) {
  if (collaborator.profileID.isEmpty()) return nullptr;
  // The entry is not asked for a follow flag; false stands until a cache change, a fetch or a
  // caller sets it.
  auto model = std::make_shared<SBUserModel>(std::move(sessionModel), collaborator.profileID, false);
  model->setUsername(collaborator.username);
  model->setProfileImageUrl(collaborator.profileImageUrl);
  return model;
}

// The signal holds the model only weakly: if the model is gone at subscription, or there is no
// service manager, it completes without an error, and an answer that arrives after the model is
// gone is dropped. Errors from the service still reach the subscriber.
Signal SBUserModel::fetch() {
  return Signal::defer([weak = weak_from_this()] {
    const auto self = weak.lock();
    const auto manager = self ? SBModelServices::sonbrixManager(*self) : nullptr;
    if (!manager || self->profileId().isEmpty()) return Signal::empty();
    return manager->userGet(self->profileId())
        .doNext([weak](const QVariant& answer) {
          const auto user = answer.value<std::shared_ptr<QXKUser>>();
          if (const auto model = weak.lock(); model && user) model->copyFetched(*user);
        })
        .ignoreValues();
  });
}

Signal SBUserModel::reportUserWithReason(qint64 reasonId) const {
  const auto manager = SBModelServices::sonbrixManager(*this);
  return manager ? manager->userReport(profileId(), reasonId) : Signal::error(SBModelServices::noActiveSession());
}

Signal SBUserModel::block() {
  return Signal::defer([weak = weak_from_this()] {
    const auto self = weak.lock();
    const auto manager = self ? SBModelServices::sonbrixManager(*self) : nullptr;
    if (!manager) return Signal::error(SBModelServices::noActiveSession());
    // The direction is fixed once per subscription. With isBlocked false, `blocking` is true: the
    // block request goes out, and only its answer sets the flag to true and sends true. A failure
    // leaves the flag alone.
    const bool blocking = !self->isBlocked();
    const Signal request = blocking ? manager->userBlock(self->profileId()) : manager->userUnblock(self->profileId());
    return request.map([weak, blocking](const QVariant&) {
      if (const auto model = weak.lock()) model->setIsBlocked(blocking);
      return QVariant(blocking);
    });
  });
}

QString SBUserModel::email() const {
  // Read from the session at each call and not stored in the model, so it is empty as soon as the
  // model is no longer the signed-in user.
  const auto user = userIsLoggedInUser() ? session()->user() : nullptr;
  return user ? user->email : QString();
}

bool SBUserModel::userIsRegisterd() const { return SBModelServices::userIsRegistered(*this); }

bool SBUserModel::userIsLoggedInUser() const {
  // The empty id is ruled out first, so a model cleared by sign-out doesn't count as the signed-in
  // user.
  return session() && !profileId().isEmpty() && session()->userIsLoggedInUser(profileId());
}

Signal SBUserModel::isLoggedInUser() const {
  const auto session = this->session();
  if (!session) return Signal::value(false);
  // Each id maps to a signal of its own; switchToLatest drops the previous id's signal, so an
  // answer for an old id can't come through.
  return profileIdSignal()
      .map([session](const QVariant& id) { return QVariant::fromValue(session->userIsActiveUser(id.toString())); })
      .switchToLatest()
      .map([](const QVariant& on) { return QVariant(on.toBool()); });
}

void SBUserModel::trackFollow(const QVariantMap& properties) const {
  QXAAnalytics::trackEvent(followedUserEvent, properties);
}

Signal SBUserModel::follow() const {
  // Holds the model strongly, so it lives at least as long as the signal. The flag is read at each
  // subscription, so one signal can follow the first time and unfollow the next.
  return Signal::defer([self = shared_from_this()] {
    const auto manager = SBModelServices::sonbrixManager(*self);
    if (!self->userIsRegisterd() || !manager) return Signal::error(SBSessionError::actionNotPossible());
    if (self->isFollowing()) return manager->userUnfollow(self->profileId());
    // Only a follow is tracked, and before the request, so one the service refuses is counted too.
    self->trackFollow({{QStringLiteral("requestAPI"), self->requestedFromAPI()},
                       {QStringLiteral("Container"), QStringLiteral("userProfile")}});
    return manager->userFollow(self->profileId());
  });
}

Signal SBUserModel::follow(const std::shared_ptr<SBMediaPost>& post) const {
  return Signal::defer([self = shared_from_this(), post] {
    const auto manager = SBModelServices::sonbrixManager(*self);
    if (!self->userIsRegisterd() || !manager) return Signal::error(SBSessionError::actionNotPossible());
    // Unfollowing sends this user's id alone; the post matters only when following, and must not
    // be null then.
    if (self->isFollowing()) return manager->userUnfollow(self->profileId());
    self->trackFollow({{QStringLiteral("requestAPI"), orDefault(post->requestedFromTag(), notTracked)},
                       {QStringLiteral("ownerId"), orDefault(post->profileID, QStringLiteral("Unknown"))},
                       {QStringLiteral("postIsPromoted"), post->promoted},
                       {QStringLiteral("postItemDisplayIndex"), self->userPresentedIndex()},
                       {QStringLiteral("Container"), QStringLiteral("feedPost")}});
    return manager->postFollow(post);
  });
}

Signal SBUserModel::sendPlaylist(const QStringList& postIds) {
  const auto manager = SBModelServices::sonbrixManager(*this);
  if (!manager) return Signal::error(SBModelServices::noActiveSession());
  // The service gets the whole new list, not a difference. The local playlist takes it only after
  // the answer, so a failed request leaves it unchanged.
  return manager->userAddPlaylistPosts(postIds).doNext([weak = weak_from_this(), postIds](const QVariant&) {
    if (const auto self = weak.lock()) self->setUserPlaylist(postIds);
  });
}

Signal SBUserModel::addToPlaylist(const SBMediaPost& post, qsizetype index) {
  QStringList postIds = userPlaylist_.value_or(QStringList());
  // A post already in the list, or a list of 50, completes without a request; a list of 49 still
  // takes one more.
  if (postIds.contains(post.id) || postIds.size() >= playlistLimit) return Signal::empty();
  // An index out of range goes to the nearer end: with 3 posts, 10 inserts at 3 and -1 at 0.
  postIds.insert(std::clamp<qsizetype>(index, 0, postIds.size()), post.id);
  return sendPlaylist(postIds);
}

Signal SBUserModel::removeFromPlaylist(const SBMediaPost& post) {
  QStringList postIds = userPlaylist_.value_or(QStringList());
  // removeAll returns how many entries it took out; zero means the post wasn't there and nothing
  // needs sending.
  if (!postIds.removeAll(post.id)) return Signal::empty();
  return sendPlaylist(postIds);
}

Signal SBUserModel::updateCollaborationSettings(const QString& value) const {
  return Signal::defer([self = shared_from_this(), value] {
    const auto session = self->session();
    const auto manager = SBModelServices::sonbrixManager(*self);
    if (!session || !manager || !self->userIsLoggedInUser()) return Signal::error(SBSessionError::noActiveSession());
    // Read before the session takes the new value, as the rollback below needs the old one.
    const QString previous = session->user()->collaborationSettings;
    setSessionCollaboration(*session, value);
    // The patch fills in only the id and the setting; the rest of the record stays at its
    // defaults.
    auto patch = std::make_shared<QXKUser>();
    patch->userId = self->profileId();
    patch->collaborationSettings = value;
    return manager->userPatch(patch)
        .doNext([session](const QVariant& answer) {
          // The service's record replaces the one changed in advance; an answer without a record
          // leaves that one in place.
          if (auto record = answer.value<std::shared_ptr<QXKUser>>()) session->setUser(std::move(record));
        })
        .doError(
            [session, previous](const platform::foundation::Error&) { setSessionCollaboration(*session, previous); });
  });
}
