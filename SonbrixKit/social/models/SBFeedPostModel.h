#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"
#include "SonbrixKit/social/models/SBReportable.h"
#include "platform/foundation/Error.h"
#include "platform/reactive/Disposable.h"
#include "platform/reactive/ObservableProperty.h"
#include "platform/reactive/Signal.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class SBCollaborator;
class SBFeedPostTagMusicModel;
class SBMediaPost;
class SBRelatedPostsModel;
class SBSinglePostModel;
class SBSonbrixManager;

// One post as every social screen shows it: the record, the signed-in user's rights
// on it (fixed at creation), the live like and follow state shared with every other
// model of the same post or owner through the session cache, and the actions on it.
//
// The flags a screen reads change on the main queue only; follow, promote and a
// collaboration request change the post at once and put it back as it was when the
// service refuses. Delete, hide and unpromote post "[SB] FeedPostDeleted" once they
// succeed, never after a failure. Made with std::make_shared on the main thread.
class SBFeedPostModel : public SBBaseModel, public SBReportable, public std::enable_shared_from_this<SBFeedPostModel> {
 public:
  static inline const QString feedPostDeletedNotification = QStringLiteral("[SB] FeedPostDeleted");
  static inline const QString feedPostIdKey = QStringLiteral("[SB] FeedPostID");

  // `listManagesContent`: the list showing the post manages its content, which lets
  // the user tag its music and hide a collaboration of someone else.
  SBFeedPostModel(std::shared_ptr<SBMediaPost> mediaPost, std::shared_ptr<SBSessionModel> sessionModel,
                  bool listManagesContent);
  ~SBFeedPostModel() override;

  bool canDelete() const { return canDelete_; }
  bool canChangePrivacy() const { return canChangePrivacy_; }
  bool canImport() const { return canImport_; }
  bool canCollaborate() const { return canCollaborate_; }
  bool canRequestCollaborate() const { return canRequestCollaborate_; }
  bool canHideCollaboration() const { return canHideCollaboration_; }
  bool canTagMusic() const { return canTagMusic_; }
  bool canManage() const { return canManage_; }
  void setCanManage(bool on) { canManage_ = on; }

  // The record's flag or the session cache's membership of the post (its owner).
  bool isLiked() const { return isLiked_.get<bool>(); }
  void setIsLiked(bool on) { isLiked_.setValue(on); }
  platform::reactive::Signal isLikedSignal() const { return isLiked_.signal(); }
  // The record's like count now (none while it has none), with the like of this
  // person that the session cache holds and the record does not: a record made before
  // the service had this person's like (a list read again while the like waited for
  // a new account) counts it too.
  std::optional<qint64> likesCount() const;
  // That count, read again each time a like or unlike ends, so a count the service
  // corrects is shown.
  platform::reactive::Signal likesCountSignal() const { return likesCount_.signal(); }
  bool isFollowed() const { return isFollowed_.get<bool>(); }
  void setIsFollowed(bool on) { isFollowed_.setValue(on); }
  platform::reactive::Signal isFollowedSignal() const { return isFollowed_.signal(); }
  // The record's `collaborationRequested`, sent again when a request sets it and when
  // its failure clears it.
  platform::reactive::Signal collaborationRequestedSignal() const { return collaborationRequested_.signal(); }

  // The post's promoted flag at creation.
  bool isPromotedPost() const { return isPromotedPost_; }
  void setIsPromotedPost(bool on) { isPromotedPost_ = on; }
  // Set by the post's sheets while they work; the model does not read them.
  bool isPromoting() const { return isPromoting_; }
  void setIsPromoting(bool on) { isPromoting_ = on; }
  bool isAddingToPlaylist() const { return isAddingToPlaylist_; }
  void setIsAddingToPlaylist(bool on) { isAddingToPlaylist_ = on; }
  bool isPlaylistPost() const { return false; }
  bool doubleTapLike() const { return doubleTapLike_; }
  void setDoubleTapLike(bool on) { doubleTapLike_ = on; }
  bool editing() const { return editing_; }
  void setEditing(bool on) { editing_ = on; }

  const std::shared_ptr<SBMediaPost>& mediaPost() const { return mediaPost_; }
  // One user model per collaborator, in the record's order.
  QList<std::shared_ptr<SBBaseModel>> collaborators() const;
  std::shared_ptr<SBBaseModel> collaboratorModel(const SBCollaborator& collaborator) const;

  // Whether the post is the signed-in user's, asked now.
  bool postByCurrentUser() const;
  // The same followed over sign-in changes (or `canManage`); main queue.
  platform::reactive::Signal postByCurrentUserSignal() const;
  bool canFollow() const;

  // Models of the next screen, each new.
  std::shared_ptr<SBSinglePostModel> feed();
  std::shared_ptr<SBBaseModel> make() const;
  std::shared_ptr<SBBaseModel> import() const;
  std::shared_ptr<SBBaseModel> collaborate() const;
  // None when the post's featured data names no supported network.
  std::shared_ptr<SBBaseModel> open() const;
  std::shared_ptr<SBFeedPostTagMusicModel> tagMusic() const;
  std::shared_ptr<SBBaseModel> share() const;
  std::shared_ptr<SBBaseModel> store() const;
  std::shared_ptr<SBBaseModel> authentication() const;
  std::shared_ptr<SBBaseModel> report() const;
  std::shared_ptr<SBRelatedPostsModel> relatedPostsModel() const;

  // Actions: the values and errors are the service's. "At the call" actions do
  // their checks when called; the others again on each subscription.
  platform::reactive::Signal like();           // at the call
  platform::reactive::Signal follow();         // on each subscription, toggles
  platform::reactive::Signal promotePost();    // on each subscription
  platform::reactive::Signal unPromotePost();  // on each subscription
  platform::reactive::Signal changePrivacy();  // at the call
  platform::reactive::Signal deletePost();     // at the call
  platform::reactive::Signal hideCollab();     // at the call
  platform::reactive::Signal reportPostWithReason(qint64 reasonId);
  QString reportItemId() const override;
  platform::reactive::Signal reportWithReason(qint64 reasonId) override { return reportPostWithReason(reasonId); }
  platform::reactive::Signal requestToCollaborate();  // on each subscription
  platform::reactive::Signal playlistPost() const;

  // "<SBFeedPostModel: <id> >"
  QString description() const;

 private:
  void computeRights(bool listManagesContent);
  // Follows the cache's membership of `id` in `type` into `member`; the first value
  // arrives at once, later ones on the main queue.
  void bindToCache(const QString& id, const QString& type, bool& member);
  // The flags from the record and the cache's latest memberships.
  void updateFlags();
  void readLikesCount();
  platform::reactive::Signal sendLike(const SBSonbrixManager& manager);
  // `work` run on the main queue when subscribed.
  static platform::reactive::Signal onMain(std::function<platform::reactive::Signal()> work);
  // `request`; after its failure `undo` runs on the main queue, then the failure passes on.
  static platform::reactive::Signal undoneOnFailure(const platform::reactive::Signal& request,
                                                    std::function<void()> undo);
  // `request`, then on the main queue the deletion notice of this post.
  platform::reactive::Signal announcingDeletion(const platform::reactive::Signal& request) const;
  void track(const QString& event, const QVariantMap& properties) const;

  std::shared_ptr<SBMediaPost> mediaPost_;
  bool canDelete_ = false;
  bool canChangePrivacy_ = false;
  bool canImport_ = false;
  bool canCollaborate_ = false;
  bool canRequestCollaborate_ = false;
  bool canHideCollaboration_ = false;
  bool canTagMusic_ = false;
  bool canManage_ = false;
  bool isPromotedPost_ = false;
  bool isPromoting_ = false;
  bool isAddingToPlaylist_ = false;
  bool doubleTapLike_ = false;
  bool editing_ = false;
  platform::reactive::ObservableProperty isLiked_{false};
  platform::reactive::ObservableProperty isFollowed_{false};
  platform::reactive::ObservableProperty collaborationRequested_{false};
  platform::reactive::ObservableProperty likesCount_;
  // The cache's latest memberships, for recomputing after the record changes.
  bool cacheLiked_ = false;
  bool cacheFollowed_ = false;
  QList<platform::reactive::Disposable> bindings_;
};
