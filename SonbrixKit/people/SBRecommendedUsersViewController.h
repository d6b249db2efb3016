#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/CollectionView.h"

#include <QList>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

class SBAsyncDatasource;
class SBFeedPostViewModel;
class SBFeedViewModel;
class SBRecommendedUserView;
class SBUserViewModel;

// The recommended artists pager that welcomes a new account: one page per artist the
// service recommends (the post's video, the artist, a follow button), then a closing
// page with the followed artists' pictures whose "Get Started" counts the follows
// ("[SB]RecommendedFollow") and closes the pager. The arrows page as a swipe
// does, from the last artist on to the closing page. A failed load closes the pager; an empty one,
// or one that ends without a page, offers a close button, since no closing page comes. Main thread.
class SBRecommendedUsersViewController : public SBBaseViewController,
                                         public platform::ui::CollectionViewDataSource,
                                         public platform::ui::CollectionViewDelegate {
 public:
  static inline const QString followEvent = QStringLiteral("[SB]RecommendedFollow");

  // Loading starts at once.
  static std::shared_ptr<SBRecommendedUsersViewController> create(std::shared_ptr<SBFeedViewModel> viewModel);
  ~SBRecommendedUsersViewController() override;

  SBRecommendedUserView& recommendedUserView() const { return *recommendedUserView_; }
  qint64 currentPage() const { return currentPage_; }
  // The artists' pages loaded; 0 before the load ends.
  int numberOfItems() const;
  // The owner of each loaded post, in page order.
  const std::vector<std::shared_ptr<SBUserViewModel>>& artists() const { return artists_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  void leftButtonPressed();
  void rightButtonPressed();
  void didSelectDoneButton();

  int numberOfSections(platform::ui::CollectionView&) override;
  int numberOfItems(platform::ui::CollectionView&, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  QSizeF sizeForItem(platform::ui::CollectionView& collectionView, const platform::ui::IndexPath&) override {
    return collectionView.bounds().size();
  }
  void didEndDisplayingCell(platform::ui::CollectionView&, platform::ui::CollectionViewCell& cell,
                            const platform::ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView&) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

 private:
  SBRecommendedUsersViewController() = default;
  void setRecommendedViewModel(std::shared_ptr<SBFeedViewModel> viewModel);
  // Also when the load ends without a page (shown as an empty one).
  void itemsLoaded();
  void loadFailed();
  void close();
  std::shared_ptr<SBFeedPostViewModel> postAt(int item) const;
  QList<QUrl> followedPictures() const;
  std::optional<platform::ui::IndexPath> centreIndexPath() const;
  void checkCurrentPageForCellPath(const std::optional<platform::ui::IndexPath>& indexPath);
  void scrollToPage(qint64 page);

  std::shared_ptr<SBFeedViewModel> recommendedViewModel_;
  std::shared_ptr<SBAsyncDatasource> dataSource_;
  std::shared_ptr<SBRecommendedUserView> recommendedUserView_;
  std::vector<std::shared_ptr<SBUserViewModel>> artists_;
  qint64 currentPage_ = 0;
  bool loaded_ = false;
  bool closeWhenShown_ = false;
  platform::reactive::ScopedDisposable loading_;
};
