#pragma once

#include "SonbrixKit/social/lists/SBBaseAdapter.h"
#include "SonbrixKit/social/lists/SBCollectionViewAdapter.h"
#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "SonbrixKit/social/widgets/SBGridLoadingNotice.h"
#include "platform/foundation/ObserverList.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/controls/SearchBar.h"

#include <functional>
#include <memory>

class SBDiscoverViewModel;
class SBPreviewManager;
class SBProfileViewModel;
class SBSearchEmbeddViewController;
class SBSonbrixRadioAddItemHeaderView;

namespace platform::ui {
class ActivityIndicatorView;
class CollectionView;
class Label;
class SegmentedControl;
}  // namespace platform::ui

// Where the user finds posts for the radio's own playlist: a search band with three
// scopes (hashtags, people, music) over the featured strip and the user's own posts,
// two a row. A post opens in a detail feed, whose share sheet adds it to the
// playlist; a search result opens as the search screens open it. Editing the search
// swaps the grid for the results, with a close button that clears the search and
// brings the grid back. A spinner turns while a page loads, "No items available"
// marks an empty list, and a failed load says so in an alert. Main thread.
class SBSonbrixRadioAddItemsController : public SBBaseViewController,
                                         public SBBaseAdapterDelegate,
                                         public SBCollectionViewAdapterDelegate,
                                         private platform::ui::SearchBarDelegate {
 public:
  static constexpr double fadeSeconds = 0.32;
  static constexpr double searchAreaHeight = 94;

  // The screen over `viewModel`, the signed-in user's profile, with a search of its
  // own in the profile's session and view manager.
  static std::shared_ptr<SBSonbrixRadioAddItemsController> create(std::shared_ptr<SBProfileViewModel> viewModel);
  ~SBSonbrixRadioAddItemsController() override;

  const std::shared_ptr<SBProfileViewModel>& viewModel() const { return viewModel_; }
  const std::shared_ptr<SBDiscoverViewModel>& viewDiscoverModel() const { return viewDiscoverModel_; }
  const std::shared_ptr<SBCollectionViewAdapter>& adapter() const { return adapter_; }
  SBSearchEmbeddViewController* embeddViewController() const { return embeddViewController_.get(); }
  platform::ui::View& searchContainerView() const { return *searchContainerView_; }
  platform::ui::SearchBar& searchBar() const { return *searchBar_; }
  platform::ui::SegmentedControl& segmentControlBar() const { return *segmentControlBar_; }
  platform::ui::View& containerView() const { return *containerView_; }
  platform::ui::CollectionView& collectionView() const { return *collectionView_; }
  platform::ui::ActivityIndicatorView& activityIndicatorView() const { return *loadingNotice_.activityIndicatorView(); }
  platform::ui::Label& infoItemLabel() const { return *loadingNotice_.infoItemLabel(); }
  SBSonbrixRadioAddItemHeaderView& headerView() const { return *headerView_; }

  // Fades the grid in or out (hiding it at the end); `completed` runs after.
  void showUserPostsCollectionView(bool show, std::function<void()> completed = {});
  void showCancelButton();
  void didPressCancelButton();
  void scopeBarChanged();

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  void adapterDidScroll(SBBaseAdapter& adapter) override;
  std::optional<platform::ui::ContextMenuConfiguration> sbCollectionViewAdapterDidRequestPreviewAtPoint(
      SBCollectionViewAdapter& adapter, const QPointF& point) override;

 private:
  explicit SBSonbrixRadioAddItemsController(std::shared_ptr<SBProfileViewModel> viewModel);
  bool searchBarShouldBeginEditing(platform::ui::SearchBar& searchBar) override;
  void searchBarTextDidChange(platform::ui::SearchBar& searchBar, const QString& text) override;
  void searchBarSearchButtonClicked(platform::ui::SearchBar& searchBar) override;
  void selectScope(int index);
  void embedSearch();
  void loadingChanged(bool loading);
  void placeMessage();
  void showLoadError();

  std::shared_ptr<SBProfileViewModel> viewModel_;
  std::shared_ptr<SBDiscoverViewModel> viewDiscoverModel_;
  std::shared_ptr<SBCollectionViewAdapter> adapter_;
  std::unique_ptr<SBPreviewManager> previewManager_;
  std::shared_ptr<SBSearchEmbeddViewController> embeddViewController_;
  std::shared_ptr<platform::ui::View> searchContainerView_;
  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  std::shared_ptr<platform::ui::SegmentedControl> segmentControlBar_;
  std::shared_ptr<platform::ui::View> containerView_;
  std::shared_ptr<platform::ui::CollectionView> collectionView_;
  SBGridLoadingNotice loadingNotice_;
  std::shared_ptr<SBSonbrixRadioAddItemHeaderView> headerView_;
  platform::foundation::Observation loading_;
  platform::reactive::ScopedDisposable errors_;
};
