#pragma once

#include "SonbrixKit/activity/SBCollabItemOptionsHeaderView.h"
#include "SonbrixKit/activity/SBCollabOptionsSettingsView.h"
#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/lists/CollectionView.h"

class SBAsyncDatasource;
class SBCollabItemsHeader;
class SBCollabItemsView;
class SBFeedPostViewModel;
class SBFeedViewModel;
class SBProfileFeedModel;
class SBSearchViewController;
class SBSearchViewModel;
class SBUserCollaborationSettingsViewModel;

namespace platform::ui {
class BarButtonItem;
class RefreshControl;
}  // namespace platform::ui

// "Join Collaboration": the service's open collaborations one page at a time, the
// post on show playing inline with its "Collab" button, under it a grid of the
// owner's collaboration posts (or, without any, the owner's posts made with this app),
// a search of collaboration posts by song, and the panel in which the signed-in user
// chooses who may collaborate on their own posts. Presented in its own modal stack by
// the social root; the close button dismisses that stack. Main thread only.
class SBCollabViewController : public SBBaseViewController,
                               public platform::ui::CollectionViewDataSource,
                               public platform::ui::CollectionViewDelegate,
                               public platform::ui::SearchBarDelegate,
                               public SBCollabItemOptionsHeaderViewDelegate,
                               public SBCollabOptionsSettingsViewDelegate {
 public:
  enum Section { OptionsSection = 0, PostsSection = 1 };
  // The phone's grid.
  static constexpr int phoneColumns = 2;

  static std::shared_ptr<SBCollabViewController> create(std::shared_ptr<SBFeedViewModel> collabViewModel);
  ~SBCollabViewController() override;

  // Opens with the settings panel shown; set before the screen first appears.
  void setShowCollabSettingsMenu(bool show) { showCollabSettingsMenu_ = show; }
  bool showCollabSettingsMenu() const { return showCollabSettingsMenu_; }
  const std::shared_ptr<SBFeedViewModel>& collabViewModel() const { return collabViewModel_; }
  void setCollabUserModel(std::shared_ptr<SBUserCollaborationSettingsViewModel> model);
  const std::shared_ptr<SBUserCollaborationSettingsViewModel>& collabUserModel() const { return collabUserModel_; }

  SBCollabItemsView& collabView() const { return *collabView_; }
  SBCollabItemOptionsHeaderView& optionsHeaderView() const { return *optionsHeaderView_; }
  // The owner's posts; null while none are loaded.
  const std::shared_ptr<SBAsyncDatasource>& collabDataSource() const { return collabDataSource_; }
  const std::shared_ptr<platform::ui::BarButtonItem>& closeBarButton() const { return closeBarButton_; }
  const std::shared_ptr<platform::ui::BarButtonItem>& settingsBarButton() const { return settingsBarButton_; }
  // The collaboration-only song search and the screen embedded under the list that shows its results.
  const std::shared_ptr<SBSearchViewModel>& viewDiscoverModel() const { return viewDiscoverModel_; }
  const std::shared_ptr<SBSearchViewController>& searchViewController() const { return searchViewController_; }

  // The settings button: opens the panel (pausing the video) or closes it.
  void showCollabSettings();
  void refresh(platform::ui::RefreshControl& sender);

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillTransitionToSize(const QSizeF& size, platform::ui::TransitionCoordinator& coordinator) override;

  int numberOfSections(platform::ui::CollectionView&) override { return 2; }
  int numberOfItems(platform::ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  QSizeF sizeForItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  std::optional<QMarginsF> insetForSection(platform::ui::CollectionView& collectionView, int section) override;
  double heightForHeader(platform::ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::CollectionView& collectionView, int section) override;
  void didSelectItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

  bool searchBarShouldBeginEditing(platform::ui::SearchBar& searchBar) override;
  void searchBarSearchButtonClicked(platform::ui::SearchBar& searchBar) override;

  void sbCollabItemOptionsHeaderViewDidSwitchPage(SBCollabItemOptionsHeaderView& header,
                                                  const std::shared_ptr<SBFeedPostViewModel>& post) override;
  void sbCollabItemOptionsHeaderViewDidFailToLoad(SBCollabItemOptionsHeaderView& header) override;
  void sbCollabOptionsSettingsViewDidPressDone(SBCollabOptionsSettingsView& panel) override;

 private:
  explicit SBCollabViewController(std::shared_ptr<SBFeedViewModel> collabViewModel);

  void retrieveCollabPostsForCollabPostModel(const std::shared_ptr<SBFeedPostViewModel>& post);
  void retrieveAppOnlyPostsForCollabPostModel(const SBFeedPostViewModel& post);
  // Shows the owner's posts of `model`; `onPage` runs as each of its pages arrives.
  void showOwnerPosts(std::shared_ptr<SBProfileFeedModel> model, std::function<void()> onPage);
  int columns() const;
  void installBarButtons();

  void embedSearchResults();
  void searchTextDidChange(const QString& text);
  void showCancelButton();
  void didPressCancelButton();
  void showUserPostsCollectionView(bool show, std::function<void(bool finished)> completed);

  std::shared_ptr<SBFeedViewModel> collabViewModel_;
  std::shared_ptr<SBUserCollaborationSettingsViewModel> collabUserModel_;
  std::shared_ptr<SBSearchViewModel> viewDiscoverModel_;
  std::shared_ptr<SBSearchViewController> searchViewController_;
  std::shared_ptr<SBCollabItemsView> collabView_;
  std::shared_ptr<SBCollabItemOptionsHeaderView> optionsHeaderView_;
  std::shared_ptr<SBCollabItemsHeader> postsHeader_;
  std::shared_ptr<SBFeedViewModel> collabProfileViewModel_;
  std::shared_ptr<SBAsyncDatasource> collabDataSource_;
  std::shared_ptr<platform::ui::BarButtonItem> closeBarButton_;
  std::shared_ptr<platform::ui::BarButtonItem> settingsBarButton_;
  std::shared_ptr<platform::ui::RefreshControl> refreshControl_;
  platform::reactive::ScopedDisposable ownerPages_;
  platform::reactive::ScopedDisposable refreshing_;
  bool showCollabSettingsMenu_ = false;
  bool isFirstLoad_ = true;
};
