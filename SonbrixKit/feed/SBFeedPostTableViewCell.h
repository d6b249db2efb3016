#pragma once

#include "SonbrixKit/feed/SBFeedPostCellMetrics.h"
#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/TableViewCell.h"

#include <QList>

#include <memory>
#include <vector>

class SBCollaborator;
class SBFeedComments;
class SBFeedCommentTableViewCell;
class SBFeedMediaOptionCell;
class SBFeedPostViewModel;
class SBFeedUserCollectionViewCell;
class SBFollowButton;
class SBPlayer;
class SBScrollMarqueeLabel;
class SBTimer;

namespace platform::ui {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
}  // namespace platform::ui

// The row of every scrolling feed of posts: the owner with the collaborators line
// and the follow button, the promoted line, the inline video with its share overlay,
// collaborators overlay and ad-campaign bar, the music row, the action bar, the likes
// and views texts and the caption. Its taps run the post view model's commands; it
// follows its player (share overlay while paused, campaign bar while playing). A
// reused cell drops everything of its previous post. Main thread only.
class SBFeedPostTableViewCell : public platform::ui::TableViewCell, public SBViewAdapterCell {
 public:
  static inline const QString className = QStringLiteral("SBFeedPostTableViewCell");
  static QString reuseIdentifier() { return QStringLiteral("FeedCell"); }
  // The share options in strip order: Facebook, Twitter, text message, e-mail, more.
  static inline const QList<int> shareOptions{1, 2, 4, 3, 5};
  static constexpr int mailShareOption = 3;
  static constexpr int messageShareOption = 4;
  static constexpr int moreShareOption = 5;
  // The caption rows sit this far in from the row's sides.
  static constexpr double captionTableInset = 8;
  static constexpr double viewMoreRowHeight = 28;

  static double mediaSize(const SBFeedPostViewModel& viewModel, const QRectF& frame);
  static double captionHeightInFrame(const QRectF& frame, const SBFeedPostViewModel& viewModel);
  // The caption row's height in a caption table `width` wide; 0 without a caption.
  static double captionRowHeight(const SBFeedComments* comments, double width);
  static double heightInFrame(const QRectF& frame, const QVariant& viewModel);

  explicit SBFeedPostTableViewCell(const QString& reuseIdentifier = SBFeedPostTableViewCell::reuseIdentifier());
  ~SBFeedPostTableViewCell() override;

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;
  const std::shared_ptr<SBFeedPostViewModel>& postViewModel() const { return viewModel_; }
  // Returns the player to idle and stops the collaborators line and the record.
  void endDisplaying() override;
  void layoutSubviews() override;
  // A press on the owner peeks at the owner.
  std::shared_ptr<platform::ui::ViewController> previewInLocation(const QPointF& point) override;

  // Starts the video when its post asks to play by itself.
  void checkShouldAutoPlay();
  // Scrolling ended: the campaign bar slides in 1.5 s later, once per post shown.
  void checkShouldHighlightCampaign();
  // Scrolling began: a pending slide-in is dropped.
  void stopCheckShouldHighlightCampaign();

  // What the user touches.
  void likeButtonPressed();
  void playerDoubleTapped();
  void usernameTapped();
  // Only the promoting user's name opens their profile; the rest of the line does nothing.
  void promotedByTapped(const QPointF& point);
  void collabsMarqueePressed();
  void didPressCloseCollabOverlayMenu();
  void collaboratorSelected(int index);
  void shareOptionSelected(int option);
  void didPressAdCampaignButton();
  void adCampaignTapped();
  // The record or the song's names: asks the host to tag music on a post that needs it.
  void showMusicPressed();

  SBPlayer& player() const { return *player_; }
  platform::ui::Button& likeButton() const { return *likeButton_; }
  platform::ui::Button& commentButton() const { return *commentButton_; }
  SBFollowButton& followButton() const { return *followButton_; }
  platform::ui::Label& likesLabel() const { return *likesLabel_; }
  platform::ui::ImageView& likeLargeImageView() const { return *likeLargeImageView_; }
  platform::ui::View& mediaView() const { return *mediaView_; }
  platform::ui::ImageView& musicRecord() const { return *musicButton_; }
  QString artistLabelText() const;
  platform::ui::View& mediaOptionsView() const { return *mediaOptionsView_; }
  const std::vector<std::shared_ptr<SBFeedMediaOptionCell>>& shareOptionCells() const { return shareOptionCells_; }
  platform::ui::View& collaboratorsOverlay() const { return *collaboratorsView_; }
  platform::ui::View& adCampaignView() const { return *adCampaignView_; }
  platform::ui::Button& rightActionButton() const { return *rightActionButton_; }
  SBScrollMarqueeLabel& marqueeScrollLabel() const { return *marqueeScrollLabel_; }
  SBFeedCommentTableViewCell& captionCell() const { return *captionCell_; }
  const std::vector<std::shared_ptr<SBFeedUserCollectionViewCell>>& collaboratorRows() const {
    return collaboratorRows_;
  }
  platform::ui::Label& viewMoreLabel() const { return *viewMoreLabel_; }
  double collaboratorsOverlayHeight() const { return actionCollabHeight_; }
  bool campaignBarShown() const { return adCampaignBottom_ == 0; }
  bool isAnimatingHeart() const { return animatingHeart_; }

 private:
  void buildHeader();
  void buildMedia();
  void buildOverlays();
  void buildMusicAndActions();
  void buildCaption();
  // A one-tap recogniser on `view` that runs `action` while a post is bound.
  void onTap(platform::ui::View& view, std::function<void()> action);
  void bind();
  void bindMusic();
  void bindPromoted();
  void bindCampaign();
  void bindCaption();
  void showCollaborators();
  void showFollowButton(bool hidden);
  void setupRightActionButton();
  // What a screen reader reads of the row, in reading order.
  void applyAccessibilityOptions();
  void layoutPhone(const QRectF& bounds, double media);
  void layoutTablet(const QRectF& bounds, double media);
  void layoutMediaOverlays();
  // The record at the music row's left, its ring and dot on its middle.
  void layoutRecord();

  void playerStateChanged(bool playing);
  void handlePlayerPlayPause();
  void handleShowAdCampaign(bool show);
  void handleShowCollabViewMenu();
  void closeCollaboratorsOverlay(double duration);
  void animateLikeHeart();
  // The record turns once every five seconds while the video plays or a tag is saved.
  void playMusicIcon();
  void stopMusicIcon();
  // Tags the song the host chose (its purchase information) and shows it once saved.
  void updateMusicWithDictionary(const QVariantMap& song);
  void popLargeImage(platform::ui::ImageView& view, const QString& imageName, bool& running);
  // An animation completion that runs `work` only while this cell exists.
  std::function<void(bool)> ifStillHere(std::function<void()> work);
  // Disables `sender` until `signal` ends.
  void subscribe(const platform::reactive::Signal& signal, const std::shared_ptr<platform::ui::View>& sender);
  void trackAdCampaign(const QString& event) const;

  std::shared_ptr<SBFeedPostViewModel> viewModel_;
  QList<std::shared_ptr<SBCollaborator>> collaborators_;

  std::shared_ptr<platform::ui::View> headerView_;
  std::shared_ptr<platform::ui::ImageView> backgroundProfileHeaderImageView_;
  std::shared_ptr<platform::ui::ImageView> profilePictureView_;
  std::shared_ptr<platform::ui::Label> usernameLabel_;
  std::shared_ptr<SBScrollMarqueeLabel> marqueeScrollLabel_;
  std::shared_ptr<SBFollowButton> followButton_;
  std::shared_ptr<platform::ui::View> promotedView_;
  std::shared_ptr<platform::ui::Label> promotedByLabel_;
  std::shared_ptr<platform::ui::View> mediaView_;
  std::shared_ptr<SBPlayer> player_;
  std::shared_ptr<platform::ui::View> mediaOptionsView_;
  std::shared_ptr<platform::ui::Label> shareOptionLabel_;
  std::vector<std::shared_ptr<SBFeedMediaOptionCell>> shareOptionCells_;
  std::shared_ptr<platform::ui::Button> viewRelatedButton_;
  std::shared_ptr<platform::ui::View> collaboratorsView_;
  std::shared_ptr<platform::ui::Label> collaboratorsTitle_;
  std::vector<std::shared_ptr<SBFeedUserCollectionViewCell>> collaboratorRows_;
  std::shared_ptr<platform::ui::View> collabBottomFade_;
  std::shared_ptr<platform::ui::Button> collabCloseButton_;
  std::shared_ptr<platform::ui::View> adCampaignView_;
  std::shared_ptr<platform::ui::ImageView> adCampaignImageView_;
  std::shared_ptr<platform::ui::Label> adCampaignCaptionLabel_;
  std::shared_ptr<platform::ui::Button> learnMoreButton_;
  std::shared_ptr<platform::ui::ImageView> likeLargeImageView_;
  std::shared_ptr<platform::ui::View> musicView_;
  std::shared_ptr<platform::ui::ImageView> musicButton_;
  std::shared_ptr<platform::ui::View> musicOuterCenterView_;
  std::shared_ptr<platform::ui::View> musicCenterView_;
  std::shared_ptr<platform::ui::Label> artistLabel_;
  std::shared_ptr<platform::ui::Label> songLabel_;
  std::shared_ptr<platform::ui::Button> listenButton_;
  std::shared_ptr<platform::ui::View> actionView_;
  std::shared_ptr<platform::ui::Button> likeButton_;
  std::shared_ptr<platform::ui::Button> commentButton_;
  std::shared_ptr<platform::ui::Button> sharebutton_;
  std::shared_ptr<platform::ui::Button> moreButton_;
  std::shared_ptr<platform::ui::Button> rightActionButton_;
  std::shared_ptr<platform::ui::Label> likesLabel_;
  std::shared_ptr<platform::ui::Label> collaboratorsLabel_;
  std::shared_ptr<SBFeedCommentTableViewCell> captionCell_;
  std::shared_ptr<platform::ui::Label> viewMoreLabel_;

  SBImageViewLoading profilePictureLoading_;
  SBImageViewLoading musicArtworkLoading_;
  SBImageViewLoading adCampaignLoading_;
  std::vector<platform::reactive::ScopedDisposable> bindings_;
  std::unique_ptr<SBTimer> campaignCheckTimer_;
  // The pause of a popped image before it fades.
  std::unique_ptr<SBTimer> popHold_;

  double actionCollabHeight_ = SBFeedPostCellMetrics::ownerAloneOverlayHeight;
  double adCampaignBottom_ = -46;
  bool followButtonShown_ = false;
  bool requestedLike_ = false;
  bool animatingHeart_ = false;
  bool didShowCampaign_ = false;
};
