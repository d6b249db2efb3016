/*
 * Drives a sideways pager over one asynchronously loaded list of posts. Setting the view model
 * builds the data source, subscribes to its next command and then runs it; an arriving page
 * reloads the collection view, and the first one also reports post 0. After that, settled drags,
 * arrow taps and refreshes update currentPage_, from which the report to the delegate and the
 * state of the arrows are derived. Signal callbacks are delivered on the main scheduler and reach
 * the view through a weak pointer.
 */
#include "SonbrixKit/activity/SBCollabItemOptionsHeaderView.h"

#include "SonbrixKit/activity/SBCollabItemCell.h"
#include "SonbrixKit/activity/SBCollabText.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/social/lists/SBListEnd.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controls/Button.h"

using namespace platform::ui;

namespace {
constexpr double arrowSide = 44;

// Starts fully transparent, so no arrow is seen until a page has arrived and shows that there is
// another post to go to.
std::shared_ptr<Button> arrow(const char* image, const char* label) {
  auto button = std::make_shared<Button>();
  button->setImage(sb_ImageNamed(QString::fromUtf8(image)).uprightBitmap());
  button->setAlpha(0);
  button->setAccessibilityLabel(sbCollabText(label));
  return button;
}
}  // namespace

SBCollabItemOptionsHeaderView::SBCollabItemOptionsHeaderView()
    : collabItemsCollectionView_(std::make_shared<CollectionView>()),
      leftButton_(arrow("CollabPagerPrevious.png", "Previous Promoted Collab Profile")),
      rightButton_(arrow("CollabPagerNext.png", "Next Promoted Collab Profile")) {
  CollectionViewFlowLayout layout;
  layout.scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
  // Both spacings are zero so that page n starts at exactly n times the width, which moveToPage()
  // relies on: at a width of 320, page 2 starts at 640.
  layout.minimumLineSpacing = 0;
  layout.minimumInteritemSpacing = 0;
  collabItemsCollectionView_->setLayout(layout);
  collabItemsCollectionView_->setBackgroundColor(Qt::white);
  collabItemsCollectionView_->setPagingEnabled(true);
  collabItemsCollectionView_->setIsAccessibilityElement(false);
  collabItemsCollectionView_->registerCellClass(SBCollabItemCell::reuseIdentifier(), [](const QString& identifier) {
    return std::make_shared<SBCollabItemCell>(identifier);
  });
  collabItemsCollectionView_->setDataSource(this);
  collabItemsCollectionView_->setDelegate(this);
  leftButton_->addAction(TouchUpInside, [this](Control&) { leftButtonPressed(); });
  rightButton_->addAction(TouchUpInside, [this](Control&) { rightButtonPressed(); });
  addSubview(collabItemsCollectionView_);
  addSubview(leftButton_);
  addSubview(rightButton_);
}

void SBCollabItemOptionsHeaderView::setCollabOptionsViewModel(std::shared_ptr<SBFeedViewModel> viewModel) {
  collabOptionsViewModel_ = std::move(viewModel);
  // A null view model builds nothing, so a later call with a real one can still create the list.
  if (dataSource_ || !collabOptionsViewModel_) return;
  dataSource_ = std::make_shared<SBAsyncDatasource>(collabOptionsViewModel_);
  // The view must already be owned by a shared_ptr here; otherwise the weak pointer is empty and
  // the callbacks below do nothing.
  const std::weak_ptr<View> weak = weak_from_this();
  // A run of the command is a signal of its own, and switchToLatest flattens these to the values
  // of the newest run. Failures are taken separately, from errors() below.
  pages_ = dataSource_->nextCommand()
               .executionSignals()
               .switchToLatest()
               .deliverOn(SBModelSchedulers::main())
               .subscribeNext([weak](const QVariant&) {
                 if (const auto self = std::static_pointer_cast<SBCollabItemOptionsHeaderView>(weak.lock())) {
                   self->pageArrived();
                 }
               });
  failures_ =
      dataSource_->nextCommand().errors().deliverOn(SBModelSchedulers::main()).subscribeNext([weak](const QVariant&) {
        if (const auto self = std::static_pointer_cast<SBCollabItemOptionsHeaderView>(weak.lock())) self->loadFailed();
      });
  // Runs after both subscriptions are in place, so the first page or its failure can't slip by
  // unseen.
  dataSource_->nextCommand().execute();
}

void SBCollabItemOptionsHeaderView::loadFailed() {
  if (pagingDelegate_) pagingDelegate_->sbCollabItemOptionsHeaderViewDidFailToLoad(*this);
}

// Handles a successful run of the next command. The first arrival sets and reports page 0, with a
// null post if the list came back empty. Later pages extend the list behind the post on show, so
// the current page stays and the delegate isn't told.
void SBCollabItemOptionsHeaderView::pageArrived() {
  collabItemsCollectionView_->reloadData();
  if (!setFirstModel_) {
    currentPage_ = 0;
    report(0);
    setFirstModel_ = true;
  }
  if (numberOfItems() > 1) rightButton_->setAlpha(1);
}

qint64 SBCollabItemOptionsHeaderView::numberOfItems() const {
  return dataSource_ ? qint64(dataSource_->numberOfItemsInSection(0)) : 0;
}

bool SBCollabItemOptionsHeaderView::hasMore() const { return dataSource_ && dataSource_->hasMore(); }

void SBCollabItemOptionsHeaderView::loadMore() {
  // hasMore() is false without a data source, so this test also guards the dereference.
  if (hasMore()) dataSource_->nextCommand().execute();
}

// The range check covers an empty list and a data source not yet built, as both count zero items.
// An item of another view model type also gives null, through the dynamic cast.
std::shared_ptr<SBFeedPostViewModel> SBCollabItemOptionsHeaderView::postAt(qint64 item) const {
  if (item < 0 || item >= numberOfItems()) return nullptr;
  return std::dynamic_pointer_cast<SBFeedPostViewModel>(
      dataSource_->itemAtIndexPath({0, int(item)}).value<std::shared_ptr<SBBaseViewModel>>());
}

void SBCollabItemOptionsHeaderView::report(qint64 item) {
  if (pagingDelegate_) pagingDelegate_->sbCollabItemOptionsHeaderViewDidSwitchPage(*this, postAt(item));
}

void SBCollabItemOptionsHeaderView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF bounds = this->bounds();
  collabItemsCollectionView_->setFrame(bounds);
  // The pages follow the header's size.
  collabItemsCollectionView_->setNeedsLayout();
  // Centres the arrows vertically: a header 110 high puts their top at (110 - 44) / 2 = 33.
  const double arrowTop = (bounds.height() - arrowSide) / 2;
  leftButton_->setFrame({0, arrowTop, arrowSide, arrowSide});
  rightButton_->setFrame({bounds.width() - arrowSide, arrowTop, arrowSide, arrowSide});
}

int SBCollabItemOptionsHeaderView::numberOfItems(CollectionView&, int) { return int(numberOfItems()); }

std::shared_ptr<CollectionViewCell> SBCollabItemOptionsHeaderView::cellForItem(CollectionView& collectionView,
                                                                               const IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCell(SBCollabItemCell::reuseIdentifier());
  // The static cast holds because the constructor registered this identifier with a factory that
  // makes SBCollabItemCell.
  static_cast<SBCollabItemCell&>(*cell).setViewModel(dataSource_->itemAtIndexPath(indexPath));
  return cell;
}

// An item as large as the collection view makes one post exactly one page.
QSizeF SBCollabItemOptionsHeaderView::sizeForItem(CollectionView& collectionView, const IndexPath&) {
  return collectionView.frame().size();
}

// Hides both arrows while the finger moves the pager. checkCurrentPage() brings back the right
// ones once the movement ends, even if the pager falls back to the same page.
void SBCollabItemOptionsHeaderView::scrollViewWillBeginDragging(ScrollView&) {
  const std::weak_ptr<View> weak = weak_from_this();
  View::animate(arrowFadeSeconds, [weak] {
    if (const auto self = std::static_pointer_cast<SBCollabItemOptionsHeaderView>(weak.lock())) {
      self->leftButton_->setAlpha(0);
      self->rightButton_->setAlpha(0);
    }
  });
}

void SBCollabItemOptionsHeaderView::scrollViewDidScroll(ScrollView& scrollView) {
  if (sbListShowsItsEnd(scrollView, Qt::Horizontal)) loadMore();
}

// Without deceleration the pager is already at rest, so the page is checked here. Otherwise the
// check waits for scrollViewDidEndDecelerating(), since the page under the centre could still
// change.
void SBCollabItemOptionsHeaderView::scrollViewDidEndDragging(ScrollView&, bool willDecelerate) {
  if (!willDecelerate) checkCurrentPage();
}

void SBCollabItemOptionsHeaderView::scrollViewDidEndDecelerating(ScrollView&) { checkCurrentPage(); }

void SBCollabItemOptionsHeaderView::didEndDisplayingCell(CollectionView&, CollectionViewCell& cell, const IndexPath&) {
  // The list tells its delegate, not the cell, that a page has left the screen, so the news is
  // passed on here.
  if (auto* page = dynamic_cast<SBCollabItemCell*>(&cell)) page->endDisplaying();
}

void SBCollabItemOptionsHeaderView::checkCurrentPage() {
  const QRectF bounds = collabItemsCollectionView_->bounds();
  // Looks under the middle of the visible area rather than its edge, so an offset slightly off a
  // page boundary still finds the right page. At a width of 320 and an offset of 640 the point is
  // x = 800, inside page 2, which spans 640 to 960.
  checkCurrentPageForCellPath(collabItemsCollectionView_->indexPathForItem(
      {collabItemsCollectionView_->contentOffset().x() + bounds.width() / 2, bounds.height() / 2}));
}

// Reports and plays a page when it differs from the current one; a missing path or the same page
// skips that part. The arrows are still worked out afterwards, because a drag has faded them.
void SBCollabItemOptionsHeaderView::checkCurrentPageForCellPath(std::optional<IndexPath> indexPath) {
  if (indexPath && indexPath->row != currentPage_) {
    currentPage_ = indexPath->row;
    report(currentPage_);
    // If the collection view has no cell for the page, playback and the screen-changed
    // notification are skipped; the delegate has been told by then.
    if (auto* cell = dynamic_cast<SBCollabItemCell*>(collabItemsCollectionView_->cellForItem(*indexPath))) {
      cell->startToPlay();
      platform::foundation::NotificationCenter::defaultCenter().post(accessibilityScreenChangedNotification, cell);
    }
  }
  if (numberOfItems() <= 1) return;
  // The last-page test must come before the general one, as the last page is also above 0. With
  // three posts and nothing more to load, page 2 shows the previous arrow alone; if more can be
  // loaded, the next arrow stays, because a tap on it loads them.
  if (currentPage_ == numberOfItems() - 1 && !hasMore()) {
    showArrows(1, 0, true);
  } else if (currentPage_ > 0) {
    showArrows(1, 1, true);
  } else {
    showArrows(0, 1, true);
  }
}

void SBCollabItemOptionsHeaderView::showArrows(double previousAlpha, double nextAlpha, bool animated) {
  const std::weak_ptr<View> weak = weak_from_this();
  View::animate(animated ? arrowFadeSeconds : 0, [weak, previousAlpha, nextAlpha] {
    if (const auto self = std::static_pointer_cast<SBCollabItemOptionsHeaderView>(weak.lock())) {
      self->leftButton_->setAlpha(previousAlpha);
      self->rightButton_->setAlpha(nextAlpha);
    }
  });
}

// Updates the current page at once instead of when the scroll ends, so a second quick tap counts
// from the new page: two taps on next from page 1 lead to page 3. Callers make sure that the item
// exists.
void SBCollabItemOptionsHeaderView::moveToPage(qint64 item) {
  collabItemsCollectionView_->setContentOffset({double(item) * collabItemsCollectionView_->bounds().width(), 0}, true);
  checkCurrentPageForCellPath(IndexPath{0, int(item)});
}

void SBCollabItemOptionsHeaderView::leftButtonPressed() {
  if (currentPage_ > 0) moveToPage(currentPage_ - 1);
}

void SBCollabItemOptionsHeaderView::rightButtonPressed() {
  // With five posts loaded, page 4 fails this test (5 < 5) and the tap asks for more posts
  // instead.
  if (currentPage_ + 1 < numberOfItems()) {
    moveToPage(currentPage_ + 1);
  } else {
    // On the last loaded post the pager stays; the arriving page shows the next arrow.
    loadMore();
  }
}

void SBCollabItemOptionsHeaderView::performRefresh() {
  if (!dataSource_) return;
  const std::weak_ptr<View> weak = weak_from_this();
  const auto self = [weak] { return std::static_pointer_cast<SBCollabItemOptionsHeaderView>(weak.lock()); };
  refreshing_ = dataSource_->refreshCommand()
                    .execute()
                    .deliverOn(SBModelSchedulers::main())
                    .subscribe({
                        {},
                        [self](const platform::foundation::Error&) {
                          const auto header = self();
                          if (!header) return;
                          // Reloads after a failure too, so the cells match whatever the data
                          // source holds before the delegate hears of it.
                          header->collabItemsCollectionView_->reloadData();
                          header->loadFailed();
                        },
                        [self] {
                          const auto header = self();
                          if (!header) return;
                          header->collabItemsCollectionView_->reloadData();
                          header->collabItemsCollectionView_->setContentOffset({0, 0}, true);
                          header->currentPage_ = 0;
                          // Reported directly, because the page check stays silent when page 0 was
                          // already current, although its post may have changed.
                          header->report(0);
                        },
                    });
}

// Finds the cell by position rather than by currentPage_, so during a scroll it is the one under
// the centre. The result is null when no cell is there; the collection view owns the cell, so use
// the pointer right away and don't keep it.
SBCollabItemCell* SBCollabItemOptionsHeaderView::currentCell() const {
  const QRectF bounds = collabItemsCollectionView_->bounds();
  const auto indexPath = collabItemsCollectionView_->indexPathForItem(
      {collabItemsCollectionView_->contentOffset().x() + bounds.width() / 2, bounds.height() / 2});
  return indexPath ? dynamic_cast<SBCollabItemCell*>(collabItemsCollectionView_->cellForItem(*indexPath)) : nullptr;
}

void SBCollabItemOptionsHeaderView::pauseCurrentPlayer() {
  if (auto* cell = currentCell()) cell->pausePlayer();
}

void SBCollabItemOptionsHeaderView::playCurrentPlayer() {
  if (auto* cell = currentCell()) cell->startToPlay();
}
