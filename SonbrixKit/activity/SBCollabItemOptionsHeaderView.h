#pragma once

#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/CollectionView.h"

class SBAsyncDatasource;
class SBCollabItemCell;
class SBCollabItemOptionsHeaderView;
class SBFeedPostViewModel;
class SBFeedViewModel;

namespace platform::ui {
class Button;
}

class SBCollabItemOptionsHeaderViewDelegate {
 public:
  virtual ~SBCollabItemOptionsHeaderViewDelegate() = default;
  // The post now on show; none when the list is empty.
  virtual void sbCollabItemOptionsHeaderViewDidSwitchPage(SBCollabItemOptionsHeaderView& header,
                                                          const std::shared_ptr<SBFeedPostViewModel>& post) = 0;
  // A page of the list or its refresh failed; the posts already loaded stay.
  virtual void sbCollabItemOptionsHeaderViewDidFailToLoad(SBCollabItemOptionsHeaderView& header) { (void)header; }
};

// The pager of open collaborations: one post a page, swiped sideways or moved with
// the previous and next arrows, loading the next page of the list when the last
// loaded post is passed. It loads the list itself and tells its delegate the post on
// show: the first page once, then every change of page and every refresh. Main
// thread only.
class SBCollabItemOptionsHeaderView : public platform::ui::View,
                                      public platform::ui::CollectionViewDataSource,
                                      public platform::ui::CollectionViewDelegate {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBCollabItemOptionsHeaderViewID");
  static constexpr double arrowFadeSeconds = 0.2;

  SBCollabItemOptionsHeaderView();

  // The first call builds the pager's list over `viewModel` and loads its first page;
  // later calls keep that list.
  void setCollabOptionsViewModel(std::shared_ptr<SBFeedViewModel> viewModel);
  const std::shared_ptr<SBFeedViewModel>& collabOptionsViewModel() const { return collabOptionsViewModel_; }
  // Not retained; the collaboration screen, which clears it before it goes.
  void setPagingDelegate(SBCollabItemOptionsHeaderViewDelegate* delegate) { pagingDelegate_ = delegate; }

  qint64 currentPage() const { return currentPage_; }
  qint64 numberOfItems() const;
  platform::ui::CollectionView& collabItemsCollectionView() const { return *collabItemsCollectionView_; }
  platform::ui::Button& leftButton() const { return *leftButton_; }
  platform::ui::Button& rightButton() const { return *rightButton_; }

  void leftButtonPressed();
  void rightButtonPressed();
  // Back to the list's first page, reported again.
  void performRefresh();
  void pauseCurrentPlayer();
  void playCurrentPlayer();

  void layoutSubviews() override;
  int numberOfItems(platform::ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  QSizeF sizeForItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;
  void didEndDisplayingCell(platform::ui::CollectionView& collectionView, platform::ui::CollectionViewCell& cell,
                            const platform::ui::IndexPath& indexPath) override;

 private:
  void pageArrived();
  void loadFailed();
  void loadMore();
  bool hasMore() const;
  std::shared_ptr<SBFeedPostViewModel> postAt(qint64 item) const;
  void report(qint64 item);
  // The page under the pager's centre, reported when it changed, then the arrows.
  void checkCurrentPage();
  void checkCurrentPageForCellPath(std::optional<platform::ui::IndexPath> indexPath);
  void showArrows(double previousAlpha, double nextAlpha, bool animated);
  void moveToPage(qint64 item);
  SBCollabItemCell* currentCell() const;

  std::shared_ptr<platform::ui::CollectionView> collabItemsCollectionView_;
  std::shared_ptr<platform::ui::Button> leftButton_;
  std::shared_ptr<platform::ui::Button> rightButton_;
  std::shared_ptr<SBFeedViewModel> collabOptionsViewModel_;
  std::shared_ptr<SBAsyncDatasource> dataSource_;
  SBCollabItemOptionsHeaderViewDelegate* pagingDelegate_ = nullptr;
  qint64 currentPage_ = 0;
  bool setFirstModel_ = false;
  platform::reactive::ScopedDisposable pages_;
  platform::reactive::ScopedDisposable failures_;
  platform::reactive::ScopedDisposable refreshing_;
};
