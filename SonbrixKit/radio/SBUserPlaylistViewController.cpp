/*
 * Drives the pager from an asynchronous list of posts. Setting the view model subscribes to the
 * list's load command and runs it; an arriving page reloads the collection view, which then asks
 * this class for counts, cells and sizes. A drag that comes to rest and an arrow press both end in
 * checkCurrentPageForCellPath, which moves currentPage_, starts that page's video and picks the
 * arrows. currentPage_ refers to posts alone, so it keeps its value while the trailing page shows.
 */
#include "SonbrixKit/radio/SBUserPlaylistViewController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "SonbrixKit/radio/SBUserPlayListItemCell.h"
#include "SonbrixKit/radio/SBUserPlaylistView.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/views/ActivityIndicatorView.h"

#include <algorithm>

using namespace platform::ui;

// The view model is set after construction because setPlaylistViewModel calls weak_from_this,
// which yields nothing until a shared_ptr owns the screen.
std::shared_ptr<SBUserPlaylistViewController> SBUserPlaylistViewController::create(
    std::shared_ptr<SBFeedViewModel> viewModel) {
  auto screen = std::shared_ptr<SBUserPlaylistViewController>(new SBUserPlaylistViewController());
  screen->setPlaylistViewModel(std::move(viewModel));
  return screen;
}

SBUserPlaylistViewController::SBUserPlaylistViewController() = default;

// The list was handed a bare pointer to this screen twice, so both are cleared in case the list
// outlives it. There is no view to clear if the screen was never shown.
SBUserPlaylistViewController::~SBUserPlaylistViewController() {
  if (!playlistUserView_) return;
  playlistUserView_->topPlaylistCollectionView().setDelegate(nullptr);
  playlistUserView_->topPlaylistCollectionView().setDataSource(nullptr);
}

void SBUserPlaylistViewController::loadView() {
  playlistUserView_ = std::make_shared<SBUserPlaylistView>();
  setView(playlistUserView_);
}

void SBUserPlaylistViewController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  currentPage_ = 0;
  auto& screen = *playlistUserView_;
  auto& pages = screen.topPlaylistCollectionView();
  // cellForItem casts dequeued cells to this class without a check, so the registered class and
  // identifier must stay in step with it.
  pages.registerCellClass(SBUserPlayListItemCell::reuseIdentifier(), [](const QString& identifier) {
    return std::make_shared<SBUserPlayListItemCell>(identifier);
  });
  pages.setDataSource(this);
  pages.setDelegate(this);
  screen.leftButton().setAlpha(0);
  screen.rightButton().setAlpha(0);
  screen.leftButton().addAction(TouchUpInside, [this](Control&) { leftButtonPressed(); });
  screen.rightButton().addAction(TouchUpInside, [this](Control&) { rightButtonPressed(); });
  // The view may load after the posts have arrived, in which case the spinner has nothing to wait
  // for.
  if (!dataSource_ || !dataSource_->hasData()) screen.activityIndicatorView().startAnimating();
  auto close =
      BarButtonItem::withImage(sbImageNamed(QStringLiteral("MenuClose"), QStringLiteral("png")).uprightBitmap(),
                               BarButtonItem::Style::Plain, [this](BarButtonItem&) { this->close(); });
  close->setAccessibilityLabel(SBCoreKitConstants::localizedString(QStringLiteral("Close")));
  navigationItem().setLeftBarButtonItem(std::move(close));
}

// A video playing on from a screen that went away could not be stopped.
void SBUserPlaylistViewController::viewWillDisappear(bool animated) {
  SBBaseViewController::viewWillDisappear(animated);
  pauseCurrentPlayer();
}

// A null view model builds nothing, so a later call can still do so. Once the list exists, another
// call replaces just playlistViewModel_, which close() consults; the posts shown stay those of the
// first.
void SBUserPlaylistViewController::setPlaylistViewModel(std::shared_ptr<SBFeedViewModel> viewModel) {
  playlistViewModel_ = std::move(viewModel);
  if (dataSource_ || !playlistViewModel_) return;
  dataSource_ = std::make_shared<SBAsyncDatasource>(playlistViewModel_);
  // The subscriptions hold the screen weakly, so a pending load does not keep it alive and a late
  // result is dropped.
  const std::weak_ptr<ViewController> weak = weak_from_this();
  const auto screen = [weak] { return std::static_pointer_cast<SBUserPlaylistViewController>(weak.lock()); };
  // The command emits a signal per execution; switchToLatest follows the newest one's values.
  // Failures come through the separate errors signal below.
  pages_ = dataSource_->nextCommand()
               .executionSignals()
               .switchToLatest()
               .deliverOn(SBModelSchedulers::main())
               .subscribeNext([screen](const QVariant&) {
                 if (const auto self = screen()) self->pageArrived();
               });
  loadErrors_ =
      dataSource_->nextCommand().errors().deliverOn(SBModelSchedulers::main()).subscribeNext([screen](const QVariant&) {
        if (const auto self = screen()) self->loadFailed();
      });
  // Executed last, once both subscriptions are in place, so neither a quick result nor a quick
  // failure is missed.
  dataSource_->nextCommand().execute();
}

void SBUserPlaylistViewController::pageArrived() {
  view();  // the pager and its controls exist before the page shows
  auto& screen = *playlistUserView_;
  screen.topPlaylistCollectionView().reloadData();
  screen.pageControlCollectionView().setNumberOfPages(numberOfPosts());
  // The reload starts again from the first post, so the dots and currentPage_ go back to 0
  // together. The right arrow appears only if there is a second post to step to.
  screen.pageControlCollectionView().setCurrentPage(0);
  currentPage_ = 0;
  if (numberOfPosts() > 1) screen.rightButton().setAlpha(1);
  screen.activityIndicatorView().stopAnimating();
}

// The screen stays as it is, empty, but no longer claims to be loading.
void SBUserPlaylistViewController::loadFailed() {
  view();
  playlistUserView_->activityIndicatorView().stopAnimating();
}

int SBUserPlaylistViewController::numberOfPosts() const {
  return dataSource_ ? int(dataSource_->numberOfItemsInSection(0)) : 0;
}

// Gives null for an item outside the loaded posts, the trailing page included, and for an entry
// that is not a post.
std::shared_ptr<SBFeedPostViewModel> SBUserPlaylistViewController::postAt(int item) const {
  if (item < 0 || item >= numberOfPosts()) return nullptr;
  return std::dynamic_pointer_cast<SBFeedPostViewModel>(
      dataSource_->itemAtIndexPath({0, item}).value<std::shared_ptr<SBBaseViewModel>>());
}

int SBUserPlaylistViewController::numberOfSections(CollectionView&) { return dataSource_ ? 1 : 0; }

// Three posts give four items, the last being the trailing page. No posts give none, so an empty
// or failed load does not show a lone trailing page.
int SBUserPlaylistViewController::numberOfItems(CollectionView&, int) {
  const int posts = numberOfPosts();
  return posts > 0 ? posts + 1 : 0;
}

std::shared_ptr<CollectionViewCell> SBUserPlaylistViewController::cellForItem(CollectionView& collectionView,
                                                                              const IndexPath& indexPath) {
  // Cells are reused, so the trailing page must be given an empty QVariant to clear a post left
  // from earlier use. Its row equals the number of posts and must not be looked up in the data
  // source.
  auto cell = collectionView.dequeueReusableCell(SBUserPlayListItemCell::reuseIdentifier());
  const bool post = indexPath.row < numberOfPosts();
  static_cast<SBUserPlayListItemCell&>(*cell).setViewModel(post ? dataSource_->itemAtIndexPath(indexPath) : QVariant());
  return cell;
}

// An item as large as the list makes one page per item, which centreIndexPath and scrollToPage
// rely on.
QSizeF SBUserPlaylistViewController::sizeForItem(CollectionView& collectionView, const IndexPath&) {
  return collectionView.frame().size();
}

void SBUserPlaylistViewController::didEndDisplayingCell(CollectionView&, CollectionViewCell& cell,
                                                        const IndexPath& indexPath) {
  if (indexPath.row < numberOfPosts()) static_cast<SBUserPlayListItemCell&>(cell).endDisplaying();
}

// Both arrows fade out while the finger moves the pages; the check made when the pager rests
// brings back those that apply.
void SBUserPlaylistViewController::scrollViewWillBeginDragging(ScrollView&) { showArrows(0, 0, true); }

void SBUserPlaylistViewController::scrollViewDidScroll(ScrollView& scrollView) {
  const int posts = numberOfPosts();
  const double width = scrollView.frame().width();
  // Avoids dividing by a zero width before layout. With 3 posts at width 400, the dots have alpha
  // 1 at offset 800, 0.5 at 1000 and 0 at 1200.
  if (posts == 0 || width <= 0) return;
  // The dots fade out as the trailing page slides in.
  playlistUserView_->pageControlCollectionView().setAlpha(
      std::clamp((posts * width - scrollView.contentOffset().x()) / width, 0.0, 1.0));
}

// If the pager still glides after the finger lifts, the page is not settled yet, and
// scrollViewDidEndDecelerating makes the check instead.
void SBUserPlaylistViewController::scrollViewDidEndDragging(ScrollView&, bool willDecelerate) {
  if (!willDecelerate) checkCurrentPageForCellPath(centreIndexPath());
}

void SBUserPlaylistViewController::scrollViewDidEndDecelerating(ScrollView&) {
  checkCurrentPageForCellPath(centreIndexPath());
}

// Finds the item under the middle of the visible area: at width 400 and offset 800 the point is x
// = 1000, inside item 2. The result can be empty, and callers must allow for that.
std::optional<IndexPath> SBUserPlaylistViewController::centreIndexPath() const {
  const auto& pages = playlistUserView_->topPlaylistCollectionView();
  const QRectF shown = pages.bounds();
  return pages.indexPathForItem({pages.contentOffset().x() + shown.width() / 2, shown.height() / 2});
}

// With 3 posts and nothing more to load, item 0 shows the right arrow, item 1 both, item 2 the
// left one and item 3, the trailing page, neither. If the feed has more, item 2 shows both. A
// missing path counts as item 0 for the arrows but starts no video.
void SBUserPlaylistViewController::checkCurrentPageForCellPath(const std::optional<IndexPath>& indexPath) {
  auto& screen = *playlistUserView_;
  const int posts = numberOfPosts();
  const int item = indexPath ? indexPath->row : 0;
  // The page must have changed, because startToPlay also pauses a playing video, as
  // pauseCurrentPlayer uses it. Coming to rest on the same page would otherwise stop it.
  if (indexPath && item != currentPage_ && item < posts) {
    currentPage_ = item;
    screen.pageControlCollectionView().setCurrentPage(item);
    // Pending layout is done first so that the list can have a cell for the page when asked; with
    // no cell, no video is started.
    screen.topPlaylistCollectionView().layoutIfNeeded();
    if (auto* cell = dynamic_cast<SBUserPlayListItemCell*>(screen.topPlaylistCollectionView().cellForItem(*indexPath)))
      cell->playerView().startToPlay();
  }
  if (item >= posts) return showArrows(0, 0, false);
  if (posts < 2) return;
  if (item == posts - 1 && !dataSource_->hasMore()) return showArrows(1, 0, true);
  if (item == 0) return showArrows(0, 1, true);
  showArrows(1, 1, true);
}

void SBUserPlaylistViewController::showArrows(double leftAlpha, double rightAlpha, bool animated) {
  // The animation block holds the view weakly and does nothing if the view has gone by the time it
  // runs.
  const std::weak_ptr<View> weak = playlistUserView_;
  View::animate(animated ? arrowFadeSeconds : 0, [weak, leftAlpha, rightAlpha] {
    if (const auto screen = std::static_pointer_cast<SBUserPlaylistView>(weak.lock())) {
      screen->leftButton().setAlpha(leftAlpha);
      screen->rightButton().setAlpha(rightAlpha);
    }
  });
}

// Page 2 at width 400 scrolls to offset 800. The target is passed on directly, since the animated
// scroll may not have reached it and the centre could still give the old page.
void SBUserPlaylistViewController::scrollToPage(qint64 page) {
  auto& pages = playlistUserView_->topPlaylistCollectionView();
  pages.setContentOffset({double(page) * pages.frame().width(), 0}, true);
  checkCurrentPageForCellPath(IndexPath{0, int(page)});
}

void SBUserPlaylistViewController::leftButtonPressed() {
  if (currentPage_ != 0) scrollToPage(currentPage_ - 1);
}

// On the last loaded post the arrow stays put, whether or not the feed has more.
void SBUserPlaylistViewController::rightButtonPressed() {
  if (currentPage_ < numberOfPosts() - 1) scrollToPage(currentPage_ + 1);
}

// Null over the trailing page, when nothing lies in the centre, or when the list has no cell
// there. The view must be loaded, which the two callers check first.
SBUserPlayListItemCell* SBUserPlaylistViewController::centrePostCell() const {
  const auto indexPath = centreIndexPath();
  if (!indexPath || indexPath->row >= numberOfPosts()) return nullptr;
  return dynamic_cast<SBUserPlayListItemCell*>(playlistUserView_->topPlaylistCollectionView().cellForItem(*indexPath));
}

// startToPlay acts as a toggle here, so isPlaying is tested to keep a paused video from starting.
void SBUserPlaylistViewController::pauseCurrentPlayer() {
  SBUserPlayListItemCell* cell = isViewLoaded() ? centrePostCell() : nullptr;
  if (cell && cell->playerView().isPlaying()) cell->playerView().startToPlay();
}

// The mirror of pauseCurrentPlayer: the toggle is used only when the video is not playing, so
// repeated calls do not pause it.
void SBUserPlaylistViewController::playCurrentPlayer() {
  SBUserPlayListItemCell* cell = isViewLoaded() ? centrePostCell() : nullptr;
  if (cell && !cell->playerView().isPlaying()) cell->playerView().startToPlay();
}

// A view manager known to the view model does the dismissing; without one, the screen dismisses
// itself with animation.
void SBUserPlaylistViewController::close() {
  const auto& manager = playlistViewModel_ ? playlistViewModel_->viewManager() : nullptr;
  if (manager) return manager->dismiss();
  dismiss(true);
}
