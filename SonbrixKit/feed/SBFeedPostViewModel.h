#pragma once

#include "SonbrixKit/share/SBShareConnectDelegate.h"
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/models/SBFeedPostTagMusicModel.h"
#include "SonbrixKit/social/viewmodels/SBActionSender.h"
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "SonbrixKit/social/widgets/SBButtonData.h"
#include "SonbrixKit/social/widgets/SBRelativeTime.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/views/AttributedString.h"

#include <QDateTime>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class SBFeedComments;
class SBFeedPostModel;
class SBFeedPostViewModel;
class SBFeedUsersViewModel;
class SBMediaViewModel;

// Told when the post of a row was deleted, so the list drops the row.
class SBFeedPostViewModelDelegate {
 public:
  virtual ~SBFeedPostViewModelDelegate() = default;
  virtual void postWasDeleted(const std::shared_ptr<SBFeedPostViewModel>& viewModel) = 0;
};

// One post wherever a post is listed: its texts and flags, computed once at
// creation (the likes text reads the post's current count), its actions as commands
// and as operations that take the tapped control, and the screens it opens. Actions
// that need a registered user ask for sign-in first. Main thread.
class SBFeedPostViewModel : public SBNavigateableBaseViewModel, public SBPostDetailItem, public SBShareConnectDelegate {
 public:
  SBFeedPostViewModel(std::shared_ptr<SBFeedPostModel> model, std::shared_ptr<SBViewManager> viewManager, bool autoPlay,
                      bool showFollowButton);
  // Starts watching for the post's deletion; call once after creation (make_shared).
  static std::shared_ptr<SBFeedPostViewModel> create(std::shared_ptr<SBFeedPostModel> model,
                                                     std::shared_ptr<SBViewManager> viewManager, bool autoPlay,
                                                     bool showFollowButton);

  std::shared_ptr<SBFeedPostModel> postModel() const;
  std::shared_ptr<SBFeedPostViewModelDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<SBFeedPostViewModelDelegate> delegate) { delegate_ = std::move(delegate); }

  bool autoPlay() const { return autoPlay_; }
  bool showFollowButton() const { return showFollowButton_; }
  bool showMusic() const { return showMusic_; }
  bool showVideoPlayIcon() const { return showVideoPlayIcon_; }
  void setShowVideoPlayIcon(bool show) { showVideoPlayIcon_ = show; }
  bool showAddToPlaylistPost() const { return showAddToPlaylistPost_; }
  void setShowAddToPlaylistPost(bool show) { showAddToPlaylistPost_ = show; }
  bool isPromotedPost() const { return isPromotedPost_; }
  bool video() const { return video_; }
  bool showCollaborators() const { return showCollaborators_; }
  bool hasMusic() const { return hasMusic_; }
  bool needsMusicTag() const { return needsMusicTag_; }

  // None when the post offers no right button; follows a collaboration request.
  std::optional<SBButtonData> rightActionButton() const;
  const QUrl& appIconURL() const { return appIconURL_; }
  const QUrl& musicArtworkURL() const { return musicArtworkURL_; }
  const QString& artistName() const { return artistName_; }
  const QString& trackName() const { return trackName_; }
  const QDateTime& createdTime() const { return createdTime_; }
  QString createdTimeString() const { return SBRelativeTime::shortText(createdTime_); }

  // Empty while the post has no like count.
  platform::ui::AttributedString likesString() const;
  const platform::ui::AttributedString& madeWith() const { return madeWith_; }
  // Empty unless promoted; the promoting user's name carries the comment rows' user-name
  // attribute, whose tap opens that user's profile.
  const platform::ui::AttributedString& promotedString() const { return promotedString_; }
  const platform::ui::AttributedString& viewsAndCollaboratorsString() const { return viewsAndCollaborators_; }
  // The featured network's badge image name and colour; empty when not featured from one.
  const QString& featuredAppIcon() const { return featuredAppIcon_; }
  const QColor& featuredAppIconColor() const { return featuredAppIconColor_; }
  const QVariantMap& adCampaignInfo() const { return adCampaignInfo_; }
  bool hasAdCampaign() const { return !adCampaignInfo_.isEmpty(); }
  QUrl adCampaignArtworkURL() const {
    return QUrl(adCampaignInfo_.value(QStringLiteral("sbAdCampaignArtwork")).toString());
  }
  QString adCampaignCaption() const { return adCampaignInfo_.value(QStringLiteral("sbAdCampaignCaption")).toString(); }
  QString adCampaignButtonTitle() const {
    return adCampaignInfo_.value(QStringLiteral("sbAdCampaignButton")).toString();
  }
  // The campaign's "sbAdCampaignID" entry; empty without one.
  QString adCampaignID() const { return adCampaignInfo_.value(QStringLiteral("sbAdCampaignID")).toString(); }
  // What the campaign events report of the post.
  QVariantMap adCampaignProperties() const;
  QUrl adCampaignTakeToURL() const {
    return QUrl(adCampaignInfo_.value(QStringLiteral("sbAdCampaignTakeTo")).toString());
  }

  const std::shared_ptr<SBMediaViewModel>& mediaViewModel() const { return mediaViewModel_; }
  const std::shared_ptr<SBFeedUsersViewModel>& usersCollaboratedViewModel() const {
    return usersCollaboratedViewModel_;
  }
  // The post's comment thread; none while the comments folder installed no maker.
  const std::shared_ptr<SBBaseViewModel>& commentsViewModel() const { return commentsViewModel_; }
  SBFeedComments* comments() const;
  // A fresh comments view model, as after the comments changed elsewhere.
  void reloadCommentsModel();

  // Whether the follow button shows, with the signed-in user, now and at each change.
  platform::reactive::Signal showFollowButtonSignal() const;
  bool followButtonShown(bool postIsFromCurrentUser) const;
  // The privacy or collaboration badge's image name ("" for none), now and at each change.
  platform::reactive::Signal imageForPostStatus() const;
  QString statusImageName(bool postIsPrivate, bool postIsFromCurrentUser) const;
  bool isPrivatePost() const;

  platform::reactive::Command likeCommand();
  platform::reactive::Command actionButtonCommand();
  platform::reactive::Command collabCommand();
  platform::reactive::Signal followCommand(const SBActionSender& sender);
  platform::reactive::Signal promotePostCommand(const SBActionSender& sender);
  platform::reactive::Signal shareCommand(const SBActionSender& sender);
  platform::reactive::Signal moreCommand(const SBActionSender& sender);
  platform::reactive::Signal makeCommand(const SBActionSender& sender);
  platform::reactive::Signal featuredCommand(const SBActionSender& sender);
  platform::reactive::Signal listenMusicCommand();
  platform::reactive::Signal deletePostCommand();
  void showLikes();
  // Pushes the profile of the user who promoted the post.
  void showPromotedByUser();
  void showRelatedPosts();
  void showCollaborators();
  // Opens the post's comments; `withKeyboard` (the comment button) puts the cursor in
  // the comment field. The comments screen is installed by the comments' folder.
  void showComment(bool withKeyboard);
  void showMusicCommand();
  // Hands the post's music-tag request to the host; `completion` gets the host's answer.
  void showTagMusic(SBFeedPostTagMusicModel::Completion completion);
  // Tags `song` (as the music catalogue describes it) on the post at once and sends
  // it to the service: the update's signal. The caller then calls `updateTaggedMusic`.
  platform::reactive::Signal updateTagMusicWithData(const QVariantMap& song);
  // Shows the post's tagged song again: its artwork, artist and plain track name.
  void updateTaggedMusic();
  // Shares the post's page through the library's share connector: 1 Facebook,
  // 2 Twitter, 3 e-mail, 4 text message; any other option does nothing.
  void shareItemForOption(int option);
  void didFinishSharingWithSBShareConnect(SBShareConnect& connect, int32_t shareType) override;
  void didCancelSharingWithSBShareConnect(SBShareConnect& connect, int32_t shareType) override;
  // Pushes the post alone as a feed.
  std::optional<platform::reactive::Signal> selectSignal() override;
  std::shared_ptr<platform::ui::ViewController> preview() override;

 private:
  void load();
  void loadTexts();
  void loadRightButton();
  void loadMusic(bool preferCensoredName);
  // The screen the mail and message composers are presented over.
  std::shared_ptr<platform::ui::ViewController> composerPresenter() const;
  // Closes the mail or message composer the share showed.
  void dismissComposer(int32_t shareType) const;
  // Runs `action` now for a registered user, else after sign-in.
  platform::reactive::Signal signedIn(std::function<platform::reactive::Signal()> action);
  platform::reactive::Signal runAction(const std::shared_ptr<SBBaseViewModel>& viewModel,
                                       const SBActionSender& sender) const;
  platform::reactive::Signal collaborationOffer(const SBActionSender& sender) const;
  void postDeleted(const platform::foundation::Notification& notification);

  std::weak_ptr<SBFeedPostViewModelDelegate> delegate_;
  bool autoPlay_;
  bool showFollowButton_;
  bool showMusic_ = false;
  bool showVideoPlayIcon_ = true;
  bool showAddToPlaylistPost_ = true;
  bool isPromotedPost_ = false;
  bool video_ = false;
  bool showCollaborators_ = false;
  bool hasMusic_ = false;
  bool needsMusicTag_ = false;
  QUrl appIconURL_;
  QUrl musicArtworkURL_;
  QString artistName_;
  QString trackName_;
  QDateTime createdTime_;
  platform::ui::AttributedString madeWith_;
  platform::ui::AttributedString promotedString_;
  platform::ui::AttributedString viewsAndCollaborators_;
  QString featuredAppIcon_;
  QColor featuredAppIconColor_;
  QVariantMap adCampaignInfo_;
  std::shared_ptr<SBMediaViewModel> mediaViewModel_;
  std::shared_ptr<SBFeedUsersViewModel> usersCollaboratedViewModel_;
  std::shared_ptr<SBBaseViewModel> commentsViewModel_;
  std::optional<platform::reactive::Command> likeCommand_;
  std::optional<platform::reactive::Command> actionButtonCommand_;
  std::optional<platform::reactive::Command> collabCommand_;
  platform::foundation::Observation deletedObservation_;
};
