/*
 * Fills a grid from a data source and reloads the whole grid whenever the source's signals report
 * a change. `loadingItem_` ties the parts together: while it is set the grid counts no items, and
 * a page, a load that ends, a refresh or an error clears it. Taps go to the screen's detail opener
 * or to the item's own select command, and scrolling asks for further pages.
 */
#include "SonbrixKit/social/lists/SBCollectionViewAdapter.h"

#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/lists/SBEmptyListTexts.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBBaseViewModel.h"
#include "SonbrixKit/social/viewmodels/SBDataSource.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "platform/ui/controllers/ContextMenuInteraction.h"
#include "platform/ui/controls/RefreshControl.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/EmptyStateView.h"

using platform::foundation::Error;
using platform::ui::CollectionView;
using platform::ui::CollectionViewCell;
using platform::ui::IndexPath;
using platform::ui::RefreshControl;

namespace {
// The post grid's cells ask the resize service for pictures of this size.
constexpr QSizeF optimalGridPictureSize{320, 320};
// The profile's post thumbnails carry a caption band under the square picture.
constexpr double thumbnailCaptionHeight = 60;
}  // namespace

// The order matters: the data source is bound before the first page is asked for at the end, so
// that page, its end or its error is heard.
SBCollectionViewAdapter::SBCollectionViewAdapter(std::shared_ptr<SBCollectionViewAdapterConfiguration> configuration,
                                                 std::shared_ptr<CollectionView> collectionView)
    : SBBaseAdapter(std::move(configuration)), collectionView_(std::move(collectionView)) {
  collectionView_->setDelegate(this);
  collectionView_->setDataSource(this);
  bindDataSource();
  keepLoadingWhileAtEnd(*collectionView_);
  refreshControl_ = addRefreshControl(*collectionView_, [this](RefreshControl& sender) { refresh(sender); });
  contextMenu_ = std::make_shared<platform::ui::ContextMenuInteraction>(
      [this](const QPointF& point) -> std::optional<platform::ui::ContextMenuConfiguration> {
        const auto delegate = collectionAdapterDelegate.lock();
        // A preview needs a delegate that is still alive and an item under the finger; the gaps
        // between items give none.
        if (!delegate || !collectionView_->indexPathForItem(point)) return std::nullopt;
        return delegate->sbCollectionViewAdapterDidRequestPreviewAtPoint(*this, point);
      });
  collectionView_->addGestureRecognizer(contextMenu_);
  SBDataSource& dataSource = *this->configuration()->dataSource();
  // A source that already holds items is shown at once, without a new load. Otherwise the loading
  // flag is set before the reload, so the grid asks for its count and gets 0.
  if (dataSource.hasData()) {
    collectionView_->reloadData();
    return;
  }
  setLoadingItem(true);
  collectionView_->reloadData();
  dataSource.nextCommand().execute();
}

void SBCollectionViewAdapter::setLoadingItem(bool loading) {
  // One load can be ended by several signals, such as its page and then the command's stop;
  // observers hear only the first.
  if (loadingItem_ == loading) return;
  loadingItem_ = loading;
  loadingItemObservers_.notify(loading);
}

// The grid is shared and may outlive the adapter, so it must give up the raw pointers to it and
// the gesture whose handler captures `this`. The subscriptions end after this, with the base
// class.
SBCollectionViewAdapter::~SBCollectionViewAdapter() {
  collectionView_->removeGestureRecognizer(*contextMenu_);
  collectionView_->setDelegate(nullptr);
  collectionView_->setDataSource(nullptr);
}

const SBCollectionViewAdapterConfiguration& SBCollectionViewAdapter::gridConfiguration() const {
  // The cast holds because the constructor accepts only a grid configuration and the base class
  // offers no way to replace it.
  return static_cast<const SBCollectionViewAdapterConfiguration&>(*configuration());
}

void SBCollectionViewAdapter::bindDataSource() {
  SBDataSource& dataSource = *configuration()->dataSource();
  const auto main = SBModelSchedulers::main();
  // Each execution is a signal of its own; `switchToLatest` follows the newest one.
  bindings_.emplace_back(dataSource.nextCommand().executionSignals().switchToLatest().deliverOn(main).subscribeNext(
      [this](const QVariant&) {
        setLoadingItem(false);
        collectionView_->reloadData();
      }));
  // A load that ends without a page (nothing to fetch for a viewer signed out) ends the
  // loading too: a spinner left turning would keep the window drawing. The state at
  // subscription, before the first load starts, is no news.
  bindings_.emplace_back(
      dataSource.nextCommand().executing().skip(1).deliverOn(main).subscribeNext([this](const QVariant& on) {
        if (!on.toBool()) setLoadingItem(false);
      }));
  // A requested refresh first empties the grid, as the raised flag makes the count 0, and then
  // fills it from the answer. This differs from `refresh`, which leaves the old items in place
  // while it loads.
  bindings_.emplace_back(dataSource.shouldRefresh().deliverOn(main).subscribeNext([this, main](const QVariant&) {
    setLoadingItem(true);
    // This task is not held in `bindings_` and may run after the adapter is gone, so it captures
    // the grid weakly and not `this`.
    main->schedule([weak = collectionView_->weak_from_this()] {
      if (const auto view = weak.lock()) static_cast<CollectionView&>(*view).reloadData();
    });
    const auto refreshed = [this] {
      setLoadingItem(false);
      collectionView_->reloadData();
    };
    // Kept apart from `bindings_`, so that a later refresh takes this one's place. The error
    // handler is empty because the subscription to `errors()` below ends the loading. `refreshed`
    // also runs on completion, which covers a refresh that ends without a value; only a value
    // scrolls the grid back to the top.
    refreshing_ = configuration()->dataSource()->refreshCommand().execute().deliverOn(main).subscribe(
        {[this, refreshed](const QVariant&) {
           refreshed();
           collectionView_->setContentOffset({0, 0});
         },
         {},
         refreshed});
  }));
  // A failed page or refresh ends the loading as well; the list keeps what it has.
  bindings_.emplace_back(dataSource.errors().deliverOn(main).subscribeNext([this](const QVariant&) {
    setLoadingItem(false);
    collectionView_->reloadData();
  }));
  bindings_.emplace_back(dataSource.shouldDeleteItem().deliverOn(main).subscribeNext([this](const QVariant& item) {
    // The item leaves the source before the reload, so the grid counts and draws the same items.
    configuration()->dataSource()->deleteItem(item);
    collectionView_->reloadData();
  }));
}

// Serves the user's pull. The loading flag stays untouched, so the grid keeps its items, and the
// spinner stops after a failure too.
void SBCollectionViewAdapter::refresh(RefreshControl& sender) {
  // The control is the grid's own subview and lives as long as this adapter.
  const auto finish = [this, &sender] {
    sender.endRefreshing();
    collectionView_->reloadData();
  };
  reloadFromStart(finish);
}

bool SBCollectionViewAdapter::hasAvailableData() const { return configuration()->dataSource()->hasData(); }

// Null when the point lies on no item, or when the grid has no cell for the item there.
CollectionViewCell* SBCollectionViewAdapter::cellForLocation(const QPointF& point) const {
  const auto indexPath = collectionView_->indexPathForItem(point);
  return indexPath ? collectionView_->cellForItem(*indexPath) : nullptr;
}

// Item widths depend on the grid's width and, on a tablet, on the orientation, so a turn calls for
// a new layout.
void SBCollectionViewAdapter::willRotate() { collectionView_->setNeedsLayout(); }

int SBCollectionViewAdapter::numberOfItems(CollectionView&, int section) {
  // Answers 0 during a load even if the source still holds items.
  return loadingItem_ ? 0 : int(configuration()->dataSource()->numberOfItemsInSection(section));
}

SBAdapterCellClass SBCollectionViewAdapter::cellClassFor(const QVariant& item) {
  return SBBaseAdapter::cellClassFor(item, [this](const SBAdapterCellClass& cellClass) {
    // `make` may build any view; one that is not a grid cell becomes null here.
    collectionView_->registerCellClass(cellClass.reuseIdentifier, [make = cellClass.make](const QString& identifier) {
      return std::dynamic_pointer_cast<CollectionViewCell>(make(identifier));
    });
  });
}

std::shared_ptr<CollectionViewCell> SBCollectionViewAdapter::cellForItem(CollectionView& collectionView,
                                                                         const IndexPath& indexPath) {
  const QVariant item = configuration()->dataSource()->itemAtIndexPath(indexPath);
  // `cellClassFor` runs before the dequeue and registers the identifier if it is new, so the grid
  // knows how to make the cell.
  auto cell = collectionView.dequeueReusableCell(cellClassFor(item).reuseIdentifier);
  if (auto* adapterCell = dynamic_cast<SBViewAdapterCell*>(cell.get())) {
    // Set before the view model, so that a picture load started by the view model already knows
    // its size.
    if (optimizeImage) adapterCell->setOptimalImageSize(optimalGridPictureSize);
    adapterCell->setViewModel(item);
  }
  return cell;
}

QSizeF SBCollectionViewAdapter::sizeForItem(CollectionView& collectionView, const IndexPath& indexPath) {
  const platform::ui::DeviceScreen screen = platform::ui::DeviceScreen::main();
  // The count must be at least 1: it is unsigned, is reduced by one for the gaps and then divides
  // the width. On a tablet 3 becomes 6 in landscape and 5 otherwise.
  quint64 perRow = gridConfiguration().numberOfItemsPerRow;
  if (screen.padIdiom) perRow += screen.bounds.width() > screen.bounds.height() ? 3 : 2;
  const auto& layout = collectionView.layout();
  // The insets and the gaps between items are taken off before dividing: a width of 390 without
  // insets, 3 items and gaps of 3 give (390 - 6) / 3 = 128.
  const double width = (collectionView.frame().width() - layout.sectionInset.left() - layout.sectionInset.right() -
                        double(perRow - 1) * layout.minimumInteritemSpacing) /
                       double(perRow);
  const QVariant item = configuration()->dataSource()->itemAtIndexPath(indexPath);
  // The taller cell is recognised by its class name alone, so renaming that class must be matched
  // here. A width of 128 then gives a height of 188.
  const bool thumbnail =
      configuration()->cellClassForViewModel(item).className == QStringLiteral("SBProfileUserPostThumbCell");
  return {width, thumbnail ? width + thumbnailCaptionHeight : width};
}

void SBCollectionViewAdapter::didSelectItem(CollectionView&, const IndexPath& indexPath) {
  const auto& dataSource = configuration()->dataSource();
  const QVariant item = dataSource->itemAtIndexPath(indexPath);
  const auto viewModel = item.value<std::shared_ptr<SBBaseViewModel>>();
  // Both are needed: an opener in the configuration and an item marked as a post detail. If either
  // is missing, the item's own select command runs, and an item without a view model or command
  // ignores the tap.
  if (gridConfiguration().viewModel && dynamic_cast<const SBPostDetailItem*>(viewModel.get())) {
    gridConfiguration().viewModel->selectDetail(dataSource, item);
    return;
  }
  if (viewModel) {
    if (const auto command = viewModel->selectCommand()) command->execute();
  }
}

void SBCollectionViewAdapter::applyEmptyState(platform::ui::EmptyStateView& view) const {
  sbApplyEmptyListTexts(view, *configuration());
  // Half the first header's height, 100 for a header of 200, centres the texts in the room the
  // header leaves.
  view.setVerticalOffset(headerHeight(collectionView_->frame(), 0) / 2);
}

double SBCollectionViewAdapter::heightForHeader(CollectionView& collectionView, int section) {
  return headerHeight(collectionView.frame(), section);
}

std::shared_ptr<platform::ui::View> SBCollectionViewAdapter::viewForHeader(CollectionView&, int section) {
  return makeHeader(section);
}

void SBCollectionViewAdapter::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
  // The scroll is reported whether or not a further page is then asked for.
  if (const auto delegate = adapterDelegate.lock()) delegate->adapterDidScroll(*this);
  loadNextPageIfScrolledPastEnd(scrollView);
}
