#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/CollectionView.h"

#include <optional>

class SBAsyncDatasource;
class SBFeedPostViewModel;
class SBFeedViewModel;
class SBUserPlayListItemCell;
class SBUserPlaylistView;

// The user playlist pager: the first page of a feed's posts one full screen at a time,
// the post in the middle playing its video, then an empty trailing page over which the
// page dots fade out. Arrows step to the previous and next post once the pager rests;
// the close button (the screen's only way out) dismisses it. When the posts cannot be
// loaded the spinner stops and the screen stays empty. Main thread only.
class SBUserPlaylistViewController : public SBBaseViewController,
                                     public platform::ui::CollectionViewDataSource,
                                     public platform::ui::CollectionViewDelegate {
 public:
  static constexpr double arrowFadeSeconds = 0.2;

  static std::shared_ptr<SBUserPlaylistViewController> create(std::shared_ptr<SBFeedViewModel> viewModel);
  ~SBUserPlaylistViewController() override;

  // The first call builds the pager's list over `viewModel` and loads its first page.
  void setPlaylistViewModel(std::shared_ptr<SBFeedViewModel> viewModel);
  const std::shared_ptr<SBFeedViewModel>& playlistViewModel() const { return playlistViewModel_; }
  const std::shared_ptr<SBAsyncDatasource>& dataSource() const { return dataSource_; }
  SBUserPlaylistView& playlistUserView() const { return *playlistUserView_; }
  // The post whose video plays.
  qint64 currentPage() const { return currentPage_; }
  // The posts loaded; the pager shows one more page after them.
  int numberOfPosts() const;

  void pauseCurrentPlayer();
  void playCurrentPlayer();
  void leftButtonPressed();
  void rightButtonPressed();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  int numberOfSections(platform::ui::CollectionView&) override;
  int numberOfItems(platform::ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  QSizeF sizeForItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  void didEndDisplayingCell(platform::ui::CollectionView& collectionView, platform::ui::CollectionViewCell& cell,
                            const platform::ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

 private:
  SBUserPlaylistViewController();

  void pageArrived();
  void loadFailed();
  std::shared_ptr<SBFeedPostViewModel> postAt(int item) const;
  std::optional<platform::ui::IndexPath> centreIndexPath() const;
  SBUserPlayListItemCell* centrePostCell() const;
  void checkCurrentPageForCellPath(const std::optional<platform::ui::IndexPath>& indexPath);
  void showArrows(double leftAlpha, double rightAlpha, bool animated);
  void scrollToPage(qint64 page);
  void close();

  std::shared_ptr<SBFeedViewModel> playlistViewModel_;
  std::shared_ptr<SBAsyncDatasource> dataSource_;
  std::shared_ptr<SBUserPlaylistView> playlistUserView_;
  qint64 currentPage_ = 0;
  platform::reactive::ScopedDisposable pages_;
  platform::reactive::ScopedDisposable loadErrors_;
};
