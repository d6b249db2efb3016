#pragma once

#include "SonbrixKit/discover/SBAnaylzeMusicOptionView.h"
#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/reactive/ObservableProperty.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/lists/CollectionView.h"

#include <memory>
#include <vector>

namespace platform::ui {
class NavigationController;
class PopTipView;
class RefreshControl;
}  // namespace platform::ui
class SBAsyncDatasource;
class SBDiscoverViewModel;
class SBFeedViewModel;
class SBReachability;
class SBSearchEmbeddViewController;
class SBSearchView;

// The Discover tab: the banner carousel, the trending hashtags and the popular posts
// grid, which pages as it scrolls; pulling down refreshes all three. Editing the
// search field swaps them for the three-scope search. The radio button opens the
// radio (or the sign-in without an account). Once after onboarding it asks for the
// music library and keeps the five most played songs for the host; a "Playlists" tip
// shows once. Network and loading errors show in a box over the content. Main thread.
class SBFeaturedSearchViewController : public SBBaseViewController,
                                       public SBAnaylzeMusicOptionViewDelegate,
                                       private platform::ui::CollectionViewDataSource,
                                       private platform::ui::CollectionViewDelegate,
                                       private platform::ui::SearchBarDelegate {
 public:
  enum Section { BannerSection = 0, TagsSection = 1, PopularSection = 2 };
  static constexpr double bannerHeight = 125;
  static constexpr double tagsHeight = 64;
  static constexpr double errorFadeSeconds = 0.32;
  static constexpr int topSongCount = 5;

  static std::shared_ptr<SBFeaturedSearchViewController> create(std::shared_ptr<SBDiscoverViewModel> viewModel);
  ~SBFeaturedSearchViewController() override;

  const std::shared_ptr<SBDiscoverViewModel>& viewModel() const { return viewModel_; }
  SBSearchView& searchView();
  SBSearchEmbeddViewController* embeddViewController() const { return embeddViewController_.get(); }
  const std::shared_ptr<SBAsyncDatasource>& popularDataSource() const { return popularDataSource_; }
  platform::ui::PopTipView* popTip() const { return popTip_.get(); }

  // The recommended users to show at the next appearance (`shouldDisplayTopUsers`),
  // on the stack their view manager works on, which this screen keeps until then.
  void setRecommendedViewModel(std::shared_ptr<SBFeedViewModel> viewModel);
  void setShouldDisplayTopUsers(bool display) { shouldDisplayTopUsers_ = display; }
  void displayRecommendedUsers();
  // Shows the music-library card unless access was asked for or is settled.
  void checkShouldShowMusicPermission();

  void handleRadioDisplay();
  void refresh();
  void didPressCancelButton();
  void didCloseErrorButton();
  void hideTip();

  void sbAppPermissionViewDidSelectButton(qint64 index) override;

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The grid's item size in a collection `width` points wide.
  static QSizeF popularItemSize(double width, bool tablet, bool landscape);

 private:
  // Collection
  int numberOfSections(platform::ui::CollectionView&) override { return 3; }
  int numberOfItems(platform::ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  QSizeF sizeForItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  std::optional<QMarginsF> insetForSection(platform::ui::CollectionView&, int section) override;
  double heightForHeader(platform::ui::CollectionView&, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::CollectionView&, int section) override;
  void didSelectItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

  // Search
  bool searchBarShouldBeginEditing(platform::ui::SearchBar& searchBar) override;
  void searchBarTextDidChange(platform::ui::SearchBar& searchBar, const QString& text) override;
  void searchBarSearchButtonClicked(platform::ui::SearchBar& searchBar) override;
  void scopeBarChanged();
  void selectScope(int index);
  void showCancelButton();

  // Errors and network
  platform::reactive::Signal errorMessages() const;
  void showErrorMessage(const QString& message, double seconds);
  void hideErrorMessage(double seconds);
  void checkNetworkAvailability();
  void stopCheckNetworkAvailability();

  // Music library and tips
  void querySongs();
  void handlePlaylistPopup();
  void showTipWithMessage(const QString& message, const QRectF& rect);
  void showSignInOption();

  std::shared_ptr<SBDiscoverViewModel> viewModel_;
  std::shared_ptr<SBFeedViewModel> recommendedViewModel_;
  std::shared_ptr<platform::ui::NavigationController> recommendedStack_;
  bool shouldDisplayTopUsers_ = false;
  std::shared_ptr<SBSearchEmbeddViewController> embeddViewController_;
  std::shared_ptr<SBAsyncDatasource> popularDataSource_;
  std::unique_ptr<SBReachability> reachability_;
  platform::reactive::ObservableProperty currentNetworkStatus_{1};
  platform::foundation::Observation reachabilityObservation_;
  std::shared_ptr<platform::ui::RefreshControl> refreshControl_;
  std::shared_ptr<platform::ui::PopTipView> popTip_;
  std::vector<platform::reactive::ScopedDisposable> bindings_;
  platform::reactive::ScopedDisposable refreshing_;
};
