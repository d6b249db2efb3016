/*
 * Runs a sideways pager in which each loaded post becomes an artist page and a closing page
 * follows the last one. Loading starts in create() and its result lands in itemsLoaded(), which
 * rebuilds artists_; the cell, scroll and arrow code reads that list to tell artist pages from the
 * closing page at index artists_.size(). Swipes and arrows both end in
 * checkCurrentPageForCellPath(), which keeps the current page, the dots and the arrows in step. A
 * failed load takes the same path as an empty one before the pager closes, at once or on its next
 * appearance.
 */
#include "SonbrixKit/people/SBRecommendedUsersViewController.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/people/SBRecommendUserDoneCell.h"
#include "SonbrixKit/people/SBRecommendedUserCell.h"
#include "SonbrixKit/people/SBRecommendedUserView.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"

#include <algorithm>

namespace ui = platform::ui;

namespace {
constexpr double arrowFadeSeconds = 0.2;
}  // namespace

// The load is started here and not in the constructor because it calls shared_from_this(), which
// needs a shared_ptr that already owns the controller.
std::shared_ptr<SBRecommendedUsersViewController> SBRecommendedUsersViewController::create(
    std::shared_ptr<SBFeedViewModel> viewModel) {
  auto controller = std::shared_ptr<SBRecommendedUsersViewController>(new SBRecommendedUsersViewController());
  controller->setRecommendedViewModel(std::move(viewModel));
  return controller;
}

// The list was given this controller as data source and delegate, so both are cleared in case the
// view outlives it. If the view never loaded, there is nothing to clear.
SBRecommendedUsersViewController::~SBRecommendedUsersViewController() {
  if (!recommendedUserView_) return;
  recommendedUserView_->recommendedCollectionView().setDelegate(nullptr);
  recommendedUserView_->recommendedCollectionView().setDataSource(nullptr);
}

void SBRecommendedUsersViewController::loadView() {
  recommendedUserView_ = std::make_shared<SBRecommendedUserView>();
  setView(recommendedUserView_);
}

void SBRecommendedUsersViewController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  currentPage_ = 0;
  auto& screen = *recommendedUserView_;
  auto& pages = screen.recommendedCollectionView();
  pages.registerCellClass(SBRecommendedUserCell::reuseIdentifier,
                          [](const QString&) { return std::make_shared<SBRecommendedUserCell>(); });
  pages.registerCellClass(SBRecommendUserDoneCell::reuseIdentifier,
                          [](const QString&) { return std::make_shared<SBRecommendUserDoneCell>(); });
  pages.setDataSource(this);
  pages.setDelegate(this);
  screen.leftButton().addAction(ui::TouchUpInside, [this](ui::Control&) { leftButtonPressed(); });
  screen.rightButton().addAction(ui::TouchUpInside, [this](ui::Control&) { rightButtonPressed(); });
  screen.closeButton().addAction(ui::TouchUpInside, [this](ui::Control&) { close(); });
  // When itemsLoaded() itself makes the view load for an empty result, the spinner starts here and
  // is stopped at the end of that method.
  if (!dataSource_ || !dataSource_->hasData()) screen.activityIndicatorView().startAnimating();
}

void SBRecommendedUsersViewController::setRecommendedViewModel(std::shared_ptr<SBFeedViewModel> viewModel) {
  recommendedViewModel_ = std::move(viewModel);
  if (dataSource_ || !recommendedViewModel_) return;
  dataSource_ = std::make_shared<SBAsyncDatasource>(recommendedViewModel_);
  // The controller owns the subscription through loading_, so a strong capture in the callbacks
  // could keep the controller alive through its own member.
  const std::weak_ptr<SBRecommendedUsersViewController> weak =
      std::static_pointer_cast<SBRecommendedUsersViewController>(shared_from_this());
  loading_ = dataSource_->nextCommand()
                 .execute()
                 .deliverOn(SBModelSchedulers::main())
                 .subscribe({
                     [weak](const QVariant&) {
                       if (const auto self = weak.lock()) self->itemsLoaded();
                     },
                     [weak](const platform::foundation::Error&) {
                       if (const auto self = weak.lock()) self->loadFailed();
                     },
                     [weak] {
                       // This covers a load that completes without delivering a value. After a
                       // value loaded_ is already true, and a second run would rebuild the artists
                       // and jump back to page 0.
                       if (const auto self = weak.lock(); self && !self->loaded_) self->itemsLoaded();
                     },
                 });
}

// The pager closes, once it shows: closing it under a screen shown over it would close
// that screen instead. Should it stay all the same, it shows as an empty one, with its
// close button.
void SBRecommendedUsersViewController::loadFailed() {
  itemsLoaded();
  // Without a navigation controller nothing counts as covering the pager, so it closes at once.
  const auto* stack = navigationController();
  closeWhenShown_ = stack && stack->presentedViewController();
  if (!closeWhenShown_) close();
}

void SBRecommendedUsersViewController::viewDidAppear(bool animated) {
  SBBaseViewController::viewDidAppear(animated);
  if (!closeWhenShown_) return;
  // The flag is cleared before closing, so a later appearance does not dismiss a second time.
  closeWhenShown_ = false;
  close();
}

void SBRecommendedUsersViewController::itemsLoaded() {
  loaded_ = true;
  artists_.clear();
  for (int item = 0; item < numberOfItems(); ++item) {
    // A post that gives no artist still gets a null entry, so that an index in artists_ stays
    // equal to the item and page number. With three posts of which the second has no model, the
    // list is artist, null, artist, and page 2 still finds its own artist. Code that reads
    // artists_ has to allow for null.
    const auto post = postAt(item);
    const auto postModel = post ? post->postModel() : nullptr;
    artists_.push_back(postModel ? std::make_shared<SBUserViewModel>(
                                       SBUserModel::fromMediaPost(*postModel->mediaPost(), postModel->sessionModel()),
                                       recommendedViewModel_->viewManager())
                                 : nullptr);
  }
  view();  // the page controls are wired before the pages show
  auto& screen = *recommendedUserView_;
  const int artists = numberOfItems();
  // The reload has to come after artists_ is filled, since the list's item count is taken from it.
  screen.recommendedCollectionView().reloadData();
  screen.pageControlCollectionView().setNumberOfPages(artists + 1);
  currentPage_ = 0;
  screen.pageControlCollectionView().setCurrentPage(0);
  if (artists > 1) screen.rightButton().setAlpha(1);
  screen.activityIndicatorView().stopAnimating();
  // Without a page there is no closing page and no "Get Started": the close button is the way out.
  screen.closeButton().setHidden(artists > 0);
}

void SBRecommendedUsersViewController::close() {
  // Without a view manager the call does nothing and the pager stays.
  if (const auto& manager = recommendedViewModel_->viewManager()) manager->dismiss();
}

int SBRecommendedUsersViewController::numberOfItems() const {
  return dataSource_ ? int(dataSource_->numberOfItemsInSection(0)) : 0;
}

std::shared_ptr<SBFeedPostViewModel> SBRecommendedUsersViewController::postAt(int item) const {
  // An item that is not a post view model gives null. The data source must exist here; callers
  // hold to this by using indexes below an item count or artists_.size(), both 0 without one.
  return std::dynamic_pointer_cast<SBFeedPostViewModel>(
      dataSource_->itemAtIndexPath({0, item}).value<std::shared_ptr<SBBaseViewModel>>());
}

int SBRecommendedUsersViewController::numberOfSections(ui::CollectionView&) { return dataSource_ ? 1 : 0; }

// The extra item is the closing page: 4 artists give 5 items, with the closing page at row 4.
// Counting artists_ and not the data source keeps the list empty until itemsLoaded() has built the
// artists.
int SBRecommendedUsersViewController::numberOfItems(ui::CollectionView&, int) {
  const int artists = int(artists_.size());
  return artists > 0 ? artists + 1 : 0;
}

std::shared_ptr<ui::CollectionViewCell> SBRecommendedUsersViewController::cellForItem(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  const int artists = int(artists_.size());
  // The static casts below rely on the identifiers being registered for these same classes in
  // viewDidLoad().
  if (indexPath.row < artists) {
    auto cell = std::static_pointer_cast<SBRecommendedUserCell>(
        collectionView.dequeueReusableCell(SBRecommendedUserCell::reuseIdentifier));
    const auto& artist = artists_.at(size_t(indexPath.row));
    if (artist) artist->setUserPresentedIndex(indexPath.row);
    cell->setViewModel(postAt(indexPath.row), artist);
    return cell;
  }
  auto cell = std::static_pointer_cast<SBRecommendUserDoneCell>(
      collectionView.dequeueReusableCell(SBRecommendUserDoneCell::reuseIdentifier));
  // A reused cell still has the action from its last use; without this, one tap would count the
  // follows and close more than once.
  cell->doneButton().removeAllActions();
  cell->doneButton().addAction(ui::TouchUpInside, [this](ui::Control&) { didSelectDoneButton(); });
  // The pictures are gathered each time this cell is asked for, so they reflect the follows at
  // that moment.
  cell->setImagesWithArray(followedPictures());
  return cell;
}

QList<QUrl> SBRecommendedUsersViewController::followedPictures() const {
  QList<QUrl> pictures;
  for (const auto& artist : artists_) {
    if (artist && artist->isFollowing()) pictures << artist->profilePictureURL();
  }
  return pictures;
}

void SBRecommendedUsersViewController::didEndDisplayingCell(ui::CollectionView&, ui::CollectionViewCell& cell,
                                                            const ui::IndexPath& indexPath) {
  // The closing page's cell is of another class, so the row has to be checked before the cast.
  if (indexPath.row < int(artists_.size())) static_cast<SBRecommendedUserCell&>(cell).endDisplaying();
}

// The arrows stay faded while the list moves; checkCurrentPageForCellPath() brings back those that
// apply once it settles.
void SBRecommendedUsersViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
  ui::View::animate(arrowFadeSeconds, [this] {
    recommendedUserView_->leftButton().setAlpha(0);
    recommendedUserView_->rightButton().setAlpha(0);
  });
}

void SBRecommendedUsersViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const double width = scrollView.frame().width();
  // A list not yet laid out has no width, and the divisions below need one.
  if (width <= 0) return;
  const double x = scrollView.contentOffset().x();
  auto& screen = *recommendedUserView_;
  // The banner fades over the first page's width: at width 400 and offset 100 its alpha is 0.75,
  // and from offset 400 on it is 0. Pulling left past the start would give more than 1, hence the
  // clamp.
  screen.promotedArtistView().setAlpha(std::clamp((width - x) / width, 0.0, 1.0));
  const int artists = int(artists_.size());
  // With no artists the formula below would give 0 at rest and hide the header of an empty pager.
  if (artists == 0) return;
  // This falls from 1 to 0 on the way from the last artist to the closing page. With 3 artists and
  // width 400 it is 1 at offset 800, 0.5 at 1000 and 0 at 1200, while the welcome text gets the
  // opposite value.
  const double towardsEnd = std::clamp((artists * width - x) / width, 0.0, 1.0);
  screen.headerView().setAlpha(towardsEnd);
  screen.pageControlCollectionView().setAlpha(towardsEnd);
  screen.doneLabel().setAlpha(1 - towardsEnd);
}

// The left edge of the bounds follows the scroll offset, so the point is in content coordinates:
// offset 800 and width 400 give x 1000, the middle of page 2. The result is empty when no item
// lies there.
std::optional<ui::IndexPath> SBRecommendedUsersViewController::centreIndexPath() const {
  auto& pages = recommendedUserView_->recommendedCollectionView();
  const QRectF shown = pages.bounds();
  return pages.indexPathForItem(QPointF(shown.left() + shown.width() / 2, shown.height() / 2));
}

void SBRecommendedUsersViewController::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
  // If the list still glides, the page is not settled yet and scrollViewDidEndDecelerating() does
  // the check.
  if (!willDecelerate) checkCurrentPageForCellPath(centreIndexPath());
}

void SBRecommendedUsersViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
  checkCurrentPageForCellPath(centreIndexPath());
}

void SBRecommendedUsersViewController::checkCurrentPageForCellPath(const std::optional<ui::IndexPath>& indexPath) {
  auto& screen = *recommendedUserView_;
  const int artists = int(artists_.size());
  // A missing path counts as page 0 for the arrows but never changes the current page.
  const int item = indexPath ? indexPath->row : 0;
  // The closing page does not become the current page: with 3 artists, moving from page 2 to item
  // 3 leaves currentPage_ at 2. Staying on the same page does not start its video again.
  if (indexPath && item != currentPage_ && item < artists) {
    currentPage_ = item;
    screen.pageControlCollectionView().setCurrentPage(item);
    // The layout is brought up to date first so that the cell of the page just reached can be
    // looked up; if there is none, no video starts here.
    screen.recommendedCollectionView().layoutIfNeeded();
    if (auto* cell = dynamic_cast<SBRecommendedUserCell*>(screen.recommendedCollectionView().cellForItem(*indexPath))) {
      cell->playerView().startToPlay();
    }
  }
  if (item >= artists) {
    screen.leftButton().setAlpha(0);
    screen.rightButton().setAlpha(0);
    return;
  }
  if (artists < 2) return;
  ui::View::animate(arrowFadeSeconds, [&screen, item] {
    screen.leftButton().setAlpha(item == 0 ? 0 : 1);
    // Even the last artist has a page to the right, the closing one, whereas page 0 has none to
    // the left.
    screen.rightButton().setAlpha(1);
  });
}

void SBRecommendedUsersViewController::scrollToPage(qint64 page) {
  auto& pages = recommendedUserView_->recommendedCollectionView();
  pages.setContentOffset(QPointF(double(page) * pages.frame().width(), 0), true);
  // The target page is checked directly, because the list may still be moving and its centre may
  // lie on the old page.
  checkCurrentPageForCellPath(ui::IndexPath{0, int(page)});
}

void SBRecommendedUsersViewController::leftButtonPressed() {
  if (currentPage_ == 0) return;
  scrollToPage(currentPage_ - 1);
}

// A mouse has no swipe: the arrow is the way on, to the closing page after the last artist.
void SBRecommendedUsersViewController::rightButtonPressed() {
  // With 3 artists, page 2 still passes and scrolls to item 3, the closing page. With none, 0 >= 0
  // stops the press.
  if (currentPage_ >= qint64(artists_.size())) return;
  scrollToPage(currentPage_ + 1);
}

void SBRecommendedUsersViewController::didSelectDoneButton() {
  const auto following = std::count_if(artists_.begin(), artists_.end(),
                                       [](const auto& artist) { return artist && artist->isFollowing(); });
  // The count covers the loaded artists followed at the time of the tap, and the event is sent
  // with 0 as well.
  QXAAnalytics::trackEvent(followEvent, QVariantMap{{followEvent, qint64(following)}});
  close();
}
