#pragma once

#include "SonbrixKit/account/SBAccountUserModel.h"
#include "platform/reactive/Disposable.h"
#include "platform/reactive/ObservableProperty.h"
#include "platform/reactive/Signal.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class QXKService;
class QXKUser;
class SBCollaborator;
class SBMediaPost;
class SBUserPushSettingsModel;

// One person as every social screen shows and acts on them: the public profile and
// the viewer's relation to them (following, blocked).
//
// The signed-in user's model copies the session's user record at every change of it
// (sign-in, sign-out, profile save). Another user's model starts with the follow flag
// its creator gives and then follows every change the session cache makes to this
// id's membership of the "follow" set, so a follow on one screen turns every model of
// that person at once, and their followers count with it. Operations are cold signals: each subscription runs them
// once. The signed-in user's model is what the account settings are given. Made with std::make_shared; main thread.
class SBUserModel : public SBAccountUserModel, public std::enable_shared_from_this<SBUserModel> {
 public:
  static inline const QString notTracked = QStringLiteral("Not tracked");
  // The service keeps at most this many posts in a playlist.
  static constexpr qsizetype playlistLimit = 50;

  // The signed-in user, kept in step with the session's user record.
  static std::shared_ptr<SBUserModel> withCurrentUserSessionModel(std::shared_ptr<SBSessionModel> sessionModel);
  // Another user.
  SBUserModel(std::shared_ptr<SBSessionModel> sessionModel, const QString& profileId, bool isFollowing);
  ~SBUserModel() override;

  // The owner of a post, always.
  static std::shared_ptr<SBUserModel> fromMediaPost(const SBMediaPost& post,
                                                    std::shared_ptr<SBSessionModel> sessionModel);
  // None for a record without a user id.
  static std::shared_ptr<SBUserModel> fromUser(const QXKUser& user, std::shared_ptr<SBSessionModel> sessionModel);
  // None for an entry without a profile id; not followed.
  static std::shared_ptr<SBUserModel> fromCollaborator(const SBCollaborator& collaborator,
                                                       std::shared_ptr<SBSessionModel> sessionModel);

  QString profileId() const { return profileId_.get<QString>(); }
  platform::reactive::Signal profileIdSignal() const { return profileId_.signal(); }
  QString username() const override { return username_.get<QString>(); }
  // The signed-in user's address; none on every other user.
  QString email() const override;
  void setUsername(const QString& name) { username_.setValue(name); }
  platform::reactive::Signal usernameSignal() const { return username_.signal(); }
  QUrl profileImageUrl() const { return profileImageUrl_.get<QUrl>(); }
  void setProfileImageUrl(const QUrl& url) { profileImageUrl_.setValue(url); }
  platform::reactive::Signal profileImageUrlSignal() const { return profileImageUrl_.signal(); }
  bool isFollowing() const { return isFollowing_.get<bool>(); }
  void setIsFollowing(bool on) { isFollowing_.setValue(on); }
  platform::reactive::Signal isFollowingSignal() const { return isFollowing_.signal(); }
  bool isBlocked() const { return isBlocked_.get<bool>(); }
  void setIsBlocked(bool on) { isBlocked_.setValue(on); }
  platform::reactive::Signal isBlockedSignal() const { return isBlocked_.signal(); }
  // "always", "off" or "request"; the service's "allowCollaboration".
  QString collaborationSettings() const { return collaborationSettings_.get<QString>(); }
  platform::reactive::Signal collaborationSettingsSignal() const override { return collaborationSettings_.signal(); }

  // Counts as the service record gives them; none when it sent none.
  struct Counts {
    std::optional<qint64> follows;       // "followingCount"
    std::optional<qint64> followedBy;    // "followersCount"
    std::optional<qint64> playlist;      // "playlistPostsCount"
    std::optional<qint64> openPosts;     // "publicPostsCount"
    std::optional<qint64> collaborates;  // "collaboratorsCount"
  };
  const Counts& counts() const { return counts_; }
  // Sends a value now and each time the public profile (name, picture, bio, counts,
  // services, instruments) is copied in from a record.
  platform::reactive::Signal profileSignal() const { return profileRevision_.signal(); }
  const QString& bio() const { return bio_; }
  const QList<std::shared_ptr<QXKService>>& linkedServiceArray() const { return linkedServices_; }
  const QStringList& instrumentArray() const { return instruments_; }
  // The user's playlist as post ids; none until the playlist model sets it.
  const std::optional<QStringList>& userPlaylist() const { return userPlaylist_; }
  void setUserPlaylist(std::optional<QStringList> postIds) { userPlaylist_ = std::move(postIds); }
  // The signed-in user's push preferences; none on every other user.
  std::shared_ptr<SBUserPushSettingsModel> pushSettings() const override { return pushSettings_; }
  // Analytics: the list the user was shown in, and the position in it.
  const QString& requestedFromAPI() const { return requestedFromAPI_; }
  void setRequestedFromAPI(const QString& name) { requestedFromAPI_ = name; }
  qint64 userPresentedIndex() const { return userPresentedIndex_; }
  void setUserPresentedIndex(qint64 index) { userPresentedIndex_ = index; }

  // Loads the profile into the model; sends no values. Completes at once without an id.
  platform::reactive::Signal fetch();
  platform::reactive::Signal reportUserWithReason(qint64 reasonId) const;
  // Blocks or unblocks; each answer sets and sends the new `isBlocked`.
  platform::reactive::Signal block();

  // Someone with an account of their own is signed in.
  bool userIsRegisterd() const;
  // This model is the signed-in user, now.
  bool userIsLoggedInUser() const;
  // The same followed over changes of the id and of the session's user.
  platform::reactive::Signal isLoggedInUser() const;

  // Follows or unfollows; fails with "Action not possible" without a registered user.
  // The session cache turns `isFollowing` before the service answers and back when
  // it refuses.
  platform::reactive::Signal follow() const;
  // The same from one of the user's posts, which follows its collaborators too.
  platform::reactive::Signal follow(const std::shared_ptr<SBMediaPost>& post) const;

  // Rewrite the playlist on the service; empty when nothing would change or the
  // playlist is full.
  platform::reactive::Signal addToPlaylist(const SBMediaPost& post, qsizetype index);
  platform::reactive::Signal removeFromPlaylist(const SBMediaPost& post);

  // Only the signed-in user changes the setting (else "There was no active session").
  // The session's user takes the value at once; a refused patch puts the earlier one back.
  platform::reactive::Signal updateCollaborationSettings(const QString& value) const;
  platform::reactive::Signal collaborationAlways() const override {
    return updateCollaborationSettings(collaborationAlwaysValue);
  }
  platform::reactive::Signal collaborationOff() const override {
    return updateCollaborationSettings(collaborationOffValue);
  }
  platform::reactive::Signal collaborationRequest() const override {
    return updateCollaborationSettings(collaborationRequestValue);
  }

 private:
  explicit SBUserModel(std::shared_ptr<SBSessionModel> sessionModel);
  void copySessionUser(const std::shared_ptr<QXKUser>& user);
  void copyFetched(const QXKUser& user);
  // The signed-in user started or stopped following this one.
  void followChanged(bool following);
  // The public profile: name, picture, bio, counts, services and instruments.
  void copyProfile(const QXKUser& user);
  platform::reactive::Signal sendPlaylist(const QStringList& postIds);
  void trackFollow(const QVariantMap& properties) const;

  platform::reactive::ObservableProperty profileId_{QString()};
  platform::reactive::ObservableProperty username_{QString()};
  platform::reactive::ObservableProperty profileImageUrl_{QUrl()};
  platform::reactive::ObservableProperty isFollowing_{false};
  platform::reactive::ObservableProperty isBlocked_{false};
  platform::reactive::ObservableProperty collaborationSettings_{QString()};
  platform::reactive::ObservableProperty profileRevision_{0};
  Counts counts_;
  QString bio_;
  QList<std::shared_ptr<QXKService>> linkedServices_;
  QStringList instruments_;
  std::optional<QStringList> userPlaylist_;
  std::shared_ptr<SBUserPushSettingsModel> pushSettings_;
  QString requestedFromAPI_ = notTracked;
  qint64 userPresentedIndex_ = 0;
  platform::reactive::Disposable binding_;
};
