#pragma once

#include "SonbrixKit/people/SBProfileCountLabels.h"
#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/View.h"

#include <QList>

#include <memory>
#include <vector>

class QXKService;
class SBFeedImageView;
class SBProfileViewModel;

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

// The header above a profile's post grid. A fixed top block (picture, name, the
// three counts, the action button) and below it, each only where it has something to
// show: the instruments, the bio, the linked services, the playlist row with "Listen
// Now", and the "Videos:" title with the two tab buttons. On the signed-in user's own
// Profile tab the empty rows become prompts that open the profile editor at their
// field. Rows hang from the line under the top block at their top offsets, so absent
// rows take no room; `heightInFrame` sizes the header by the same rules. Main thread.
class SBProfileInfoHeaderView : public platform::ui::View,
                                public SBViewAdapterCell,
                                public platform::ui::CollectionViewDataSource,
                                public platform::ui::CollectionViewDelegate {
 public:
  static inline const QString className = QStringLiteral("SBProfileInfoHeaderView");
  static QString reuseIdentifier() { return QStringLiteral("SBProfileInfoHeaderViewID"); }
  static constexpr double topBlockHeight = 112;
  // The most entries the listen button keeps in the last-played list.
  static constexpr qsizetype lastPlayedLimit = 10;

  static double heightInFrame(const QRectF& frame, const QVariant& viewModel);
  static double profileHeightInFrame(const QRectF& frame, const SBProfileViewModel& viewModel);
  static double bioHeightInFrame(const QRectF& frame, const SBProfileViewModel& viewModel);

  explicit SBProfileInfoHeaderView(const QString& identifier = reuseIdentifier());
  ~SBProfileInfoHeaderView() override;

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;
  void setProfileViewModel(std::shared_ptr<SBProfileViewModel> viewModel);
  const std::shared_ptr<SBProfileViewModel>& profileViewModel() const { return viewModel_; }

  // Places the rows by the view model's current content.
  void handleProfileDisplay();
  // Opens the profile editor at instruments (0), bio (1), YouTube (2) or Instagram (3).
  void didSelectEditProfileForMode(int mode);
  void postViewModeChanged(platform::ui::Button& tapped);
  void didSelectListenButton();

  bool hadYTRedirectLink() const { return hadYTRedirectLink_; }
  const QList<std::shared_ptr<QXKService>>& linkedServiceArray() const { return linkedServiceArray_; }
  // The row offsets from the line under the top block, as last placed.
  double aboutArtistViewHeight() const { return aboutArtistViewHeight_; }
  double aboutArtistViewTop() const { return aboutArtistViewTop_; }
  double additionalInfoViewTop() const { return additionalInfoViewTop_; }
  double myPlaylistViewTop() const { return myPlaylistViewTop_; }
  double videosViewTop() const { return videosViewTop_; }

  SBFeedImageView& profilePictureImageView() const { return *profilePictureImageView_; }
  platform::ui::Label& usernameLabel() const { return *usernameLabel_; }
  platform::ui::Button& actionButton() const { return *actionButton_; }
  platform::ui::Label& followersLabelCount() const { return countLabels_->count(0); }
  platform::ui::Label& followingLabelCount() const { return countLabels_->count(1); }
  platform::ui::Label& collaboratorsLabelCount() const { return countLabels_->count(2); }
  platform::ui::Label& followersLabel() const { return countLabels_->word(0); }
  platform::ui::Label& followingLabel() const { return countLabels_->word(1); }
  platform::ui::Label& collaboratorsLabel() const { return countLabels_->word(2); }
  platform::ui::View& instrumentView() const { return *instrumentView_; }
  platform::ui::CollectionView& instrumentCollectionView() const { return *instrumentCollectionView_; }
  platform::ui::Button& addInstrumentButton() const { return *addInstrumentButton_; }
  platform::ui::View& aboutArtistView() const { return *aboutArtistView_; }
  platform::ui::Label& bioLabel() const { return *bioLabel_; }
  platform::ui::Button& addDescriptionButton() const { return *addDescriptionButton_; }
  platform::ui::View& additionalInfoView() const { return *additionalInfoView_; }
  platform::ui::CollectionView& linkedServiceCollectionView() const { return *linkedServiceCollectionView_; }
  platform::ui::View& playListHeaderView() const { return *playListHeaderView_; }
  platform::ui::Button& listenButton() const { return *listenButton_; }
  platform::ui::View& videosHeaderView() const { return *videosHeaderView_; }
  platform::ui::Button& allOptionButton() const { return *allOptionButton_; }
  platform::ui::Button& collabOptionButton() const { return *collabOptionButton_; }

  int numberOfItems(platform::ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  QSizeF sizeForItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  void didSelectItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;

  void layoutSubviews() override;

 private:
  void buildTopBlock();
  void buildRows();
  void bind();
  void showTexts();
  void showLinkedServices();
  void restyleActionButton(const QVariant& styling);
  void showTabTitles();
  void queueRelayout();
  // The own Profile tab, whose empty rows are prompts.
  bool ownTab() const;
  bool promptsShown() const;
  void openLinkedService(int item);

  std::shared_ptr<SBProfileViewModel> viewModel_;
  bool hadYTRedirectLink_ = false;
  bool relayoutQueued_ = false;
  QList<std::shared_ptr<QXKService>> linkedServiceArray_;
  double aboutArtistViewHeight_ = 78;
  double aboutArtistViewTop_ = 1;
  double additionalInfoViewTop_ = 1;
  double myPlaylistViewTop_ = 1;
  double videosViewTop_ = 1;

  std::shared_ptr<SBFeedImageView> profilePictureImageView_;
  std::shared_ptr<platform::ui::Label> usernameLabel_;
  std::shared_ptr<platform::ui::Button> actionButton_;
  std::unique_ptr<SBProfileCountLabels> countLabels_;
  std::shared_ptr<platform::ui::View> instrumentView_;
  std::shared_ptr<platform::ui::Label> instrumentLabel_;
  std::shared_ptr<platform::ui::CollectionView> instrumentCollectionView_;
  std::shared_ptr<platform::ui::Button> addInstrumentButton_;
  std::shared_ptr<platform::ui::View> aboutArtistView_;
  std::shared_ptr<platform::ui::Label> aboutArtistLabel_;
  std::shared_ptr<platform::ui::Label> bioLabel_;
  std::shared_ptr<platform::ui::Button> addDescriptionButton_;
  std::shared_ptr<platform::ui::View> additionalInfoView_;
  std::shared_ptr<platform::ui::Label> watchMeOnLabel_;
  std::shared_ptr<platform::ui::CollectionView> linkedServiceCollectionView_;
  std::shared_ptr<platform::ui::View> playListHeaderView_;
  std::shared_ptr<platform::ui::Label> playlistLabel_;
  std::shared_ptr<platform::ui::Button> listenButton_;
  std::shared_ptr<platform::ui::View> videosHeaderView_;
  std::shared_ptr<platform::ui::Label> videosLabel_;
  std::shared_ptr<platform::ui::Button> allOptionButton_;
  std::shared_ptr<platform::ui::Button> collabOptionButton_;
  std::vector<platform::reactive::ScopedDisposable> bindings_;
};
