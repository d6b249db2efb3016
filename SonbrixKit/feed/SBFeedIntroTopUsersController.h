#pragma once

#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/CollectionView.h"

#include <memory>
#include <vector>

class SBAsyncDatasource;
class SBAsyncModel;
class SBFeedIntroTopUsersView;

// The welcome screen of recommended artists: the pictures of the first page of the
// users its model lists (rows that are SBFeedUserRow) under a welcome banner, and a
// "View Feed" button that closes it. Only the first page is asked for. The caller
// presents it. Main thread only.
class SBFeedIntroTopUsersController : public platform::ui::ViewController,
                                      public platform::ui::CollectionViewDataSource,
                                      public platform::ui::CollectionViewDelegate {
 public:
  static std::shared_ptr<SBFeedIntroTopUsersController> create(std::shared_ptr<SBAsyncModel> viewModel);

  SBFeedIntroTopUsersView& topUserView() const { return *topUserView_; }
  bool isFirstLoad() const { return isFirstLoad_; }
  void didPressDoneButton();

  void viewDidLoad() override;

  int numberOfItems(platform::ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  double heightForHeader(platform::ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::CollectionView& collectionView, int section) override;

 private:
  explicit SBFeedIntroTopUsersController(std::shared_ptr<SBAsyncModel> viewModel);

  std::shared_ptr<SBAsyncModel> viewModel_;
  std::shared_ptr<SBAsyncDatasource> dataSource_;
  std::shared_ptr<SBFeedIntroTopUsersView> topUserView_;
  // Each shown cell's picture, by the cell.
  std::vector<std::pair<std::weak_ptr<platform::ui::CollectionViewCell>, std::unique_ptr<SBImageViewLoading>>>
      pictures_;
  platform::reactive::ScopedDisposable pages_;
  bool isFirstLoad_ = true;
};
