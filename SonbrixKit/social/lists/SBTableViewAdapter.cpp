/*
 * Keeps a table view in step with a data source. The constructor subscribes to the source's
 * signals, whose handlers run on the main scheduler and mostly end in reload(); the table then
 * calls back for counts, heights and cells. Row heights are cached by index path, so whatever
 * moves items to other paths or changes their size must clear the cache before reloading. Taps,
 * drags and presses go the other way, to the item's select command or to the weakly held delegate.
 */
#include "SonbrixKit/social/lists/SBTableViewAdapter.h"

#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/lists/SBEmptyListTexts.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBBaseViewModel.h"
#include "SonbrixKit/social/viewmodels/SBDataSource.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "platform/ui/controllers/ContextMenuInteraction.h"
#include "platform/ui/controls/RefreshControl.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/EmptyStateView.h"

using platform::foundation::Error;
using platform::reactive::Signal;
using platform::ui::IndexPath;
using platform::ui::RefreshControl;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {
constexpr double footerHeight = 44;

// Rows and headers are measured against the whole screen, not the table's own bounds.
QRectF mainScreenBounds() { return {QPointF(), platform::ui::DeviceScreen::main().bounds}; }
}  // namespace

// The footer spinner takes its width from tableView_, so that member must stay declared before
// footerSpinner_. The table receives plain pointers to this adapter, which the destructor takes
// back.
SBTableViewAdapter::SBTableViewAdapter(std::shared_ptr<SBAdapterConfiguration> configuration,
                                       std::shared_ptr<TableView> tableView)
    : SBBaseAdapter(std::move(configuration)),
      tableView_(std::move(tableView)),
      footerSpinner_(std::make_shared<platform::ui::ActivityIndicatorView>(
          QRectF(0, 0, tableView_->bounds().width(), footerHeight))) {
  tableView_->setDelegate(this);
  tableView_->setDataSource(this);
  bindDataSource();
  keepLoadingWhileAtEnd(*tableView_);
  refreshControl_ = addRefreshControl(*tableView_, [this](RefreshControl& sender) { refresh(sender); });
  footerSpinner_->setColor(Qt::gray);
  footerSpinner_->setHidesWhenStopped(true);
  tableView_->setTableFooterView(footerSpinner_);
  contextMenu_ = std::make_shared<platform::ui::ContextMenuInteraction>(
      [this](const QPointF& point) -> std::optional<platform::ui::ContextMenuConfiguration> {
        // The delegate is looked up at each press, so it may be set after construction. Presses
        // outside a row, such as on a header, never reach it.
        const auto delegate = tableAdapterDelegate.lock();
        if (!delegate || !tableView_->indexPathForRow(point)) return std::nullopt;
        return delegate->sbTableViewAdapterDidRequestPreviewAtPoint(*this, point);
      });
  tableView_->addGestureRecognizer(contextMenu_);
}

// The shared table can live on after the adapter, and both its callbacks and the menu closure
// point to this object, so they are detached here.
SBTableViewAdapter::~SBTableViewAdapter() {
  tableView_->removeGestureRecognizer(*contextMenu_);
  tableView_->setDelegate(nullptr);
  tableView_->setDataSource(nullptr);
}

// The subscriptions are kept in bindings_, and their handlers use this adapter directly.
void SBTableViewAdapter::bindDataSource() {
  SBDataSource& dataSource = *configuration()->dataSource();
  const auto main = SBModelSchedulers::main();
  bindings_.emplace_back(dataSource.nextCommand().executionSignals().switchToLatest().deliverOn(main).subscribeNext(
      [this](const QVariant&) {
        // The placeholder is created before reload(), which then sets its visibility and frame.
        // The height cache is kept here, which holds as long as a new page only adds rows after
        // the existing ones.
        showEmptyStateIfEmpty();
        reload();
        if (const auto delegate = tableAdapterDelegate.lock()) {
          delegate->sbTableViewAdapterDidFinishLoad(*this);
        }
      }));
  bindings_.emplace_back(dataSource.shouldDeleteItem().deliverOn(main).subscribeNext([this](const QVariant& item) {
    configuration()->dataSource()->deleteItem(item);
    // Removing an item shifts those after it: delete row 2 and the item of row 3 moves to row 2,
    // where the old height would still be cached.
    heightCache_.clear();
    reload();
  }));
  // The list of another person (a sign-in, a sign-out) starts at its top.
  bindings_.emplace_back(dataSource.shouldRefresh().deliverOn(main).subscribeNext([this, main](const QVariant&) {
    refreshing_ = configuration()->dataSource()->refreshCommand().execute().deliverOn(main).subscribeNext(
        [this](const QVariant&) {
          heightCache_.clear();
          reload();
          // This jump is not animated, unlike the one that follows a pull to refresh.
          tableView_->setContentOffset({0, 0});
        });
  }));
  bindings_.emplace_back(dataSource.nextCommand().executing().deliverOn(main).subscribeNext([this](const QVariant& on) {
    if (on.toBool()) {
      footerSpinner_->startAnimating();
    } else {
      footerSpinner_->stopAnimating();
    }
  }));
}

// The flag is set before the command runs and is never reset, so a second call does nothing even
// if the first load failed.
void SBTableViewAdapter::load() {
  if (loaded_) return;
  loaded_ = true;
  configuration()->dataSource()->nextCommand().execute();
}

// Creates the placeholder at most once, the first time a page arrives and the source has no data.
// From then on reload() shows or hides it.
void SBTableViewAdapter::showEmptyStateIfEmpty() {
  if (emptyState_ || configuration()->dataSource()->hasData()) return;
  emptyState_ = std::make_shared<platform::ui::EmptyStateView>(tableView_->bounds());
  sbApplyEmptyListTexts(*emptyState_, *configuration());
  // Without a reload title the button gets no action.
  if (!configuration()->emptyDataSetReloadTitle.isEmpty()) {
    emptyState_->setButtonAction([this] { forceTableRefresh(); });
  }
  tableView_->addSubview(emptyState_);
}

// Also refits the placeholder to the table's current bounds, so it follows a change of size such
// as a rotation.
void SBTableViewAdapter::reload() {
  tableView_->reloadData();
  if (!emptyState_) return;
  emptyState_->setHidden(configuration()->dataSource()->hasData());
  emptyState_->setFrame(tableView_->bounds());
  emptyState_->setNeedsLayout();
}

void SBTableViewAdapter::refresh(RefreshControl& sender) {
  if (const auto delegate = tableAdapterDelegate.lock()) delegate->sbTableViewAdapterDidRequestRefresh(*this);
  reloadEnding(sender);
}

void SBTableViewAdapter::forceTableRefresh() {
  if (const auto delegate = tableAdapterDelegate.lock()) delegate->sbTableViewAdapterDidRequestRefresh(*this);
  // Scrolls above the content by the control's height to reveal it: a control 60 points high gives
  // an offset of -60.
  tableView_->setContentOffset({0, -refreshControl_->frame().height()});
  refreshControl_->beginRefreshing();
  reloadEnding(*refreshControl_);
}

void SBTableViewAdapter::reloadEnding(RefreshControl& control) {
  // The control is the table's own subview and lives as long as this adapter.
  const auto finish = [this, &control] {
    // The heights go before reload(), since the table asks for them again and would otherwise get
    // those of the old rows.
    heightCache_.clear();
    control.endRefreshing();
    reload();
    tableView_->setContentOffset({0, 0}, true);
  };
  reloadFromStart(finish);
}

// An item the data source does not hold leaves the table where it is.
void SBTableViewAdapter::scrollTo(const QVariant& item) {
  if (const auto indexPath = configuration()->dataSource()->indexPathForItem(item)) {
    tableView_->scrollToRow(*indexPath, TableView::ScrollPosition::Top, false);
  }
}

std::vector<IndexPath> SBTableViewAdapter::visibleIndexPaths() const { return tableView_->indexPathsForVisibleRows(); }

void SBTableViewAdapter::reloadCellForModel(const QVariant& item) {
  const auto indexPath = configuration()->dataSource()->indexPathForItem(item);
  if (!indexPath) return;
  // Only this row's height is dropped, so it is measured again while the others stay cached.
  heightCache_.erase(*indexPath);
  tableView_->reloadRows({*indexPath});
}

TableViewCell* SBTableViewAdapter::cellForModelToDisplay(const QVariant& item) const {
  const auto indexPath = configuration()->dataSource()->indexPathForItem(item);
  return indexPath ? tableView_->cellForRow(*indexPath) : nullptr;
}

TableViewCell* SBTableViewAdapter::cellForLocation(const QPointF& point) const {
  const auto indexPath = tableView_->indexPathForRow(point);
  return indexPath ? tableView_->cellForRow(*indexPath) : nullptr;
}

// Cached heights were measured for the screen's former bounds, so all of them are dropped.
void SBTableViewAdapter::willRotate() {
  heightCache_.clear();
  reload();
}

// Balances the beginDisplaying() of cellForRow() for the rows still on screen when the view goes
// away.
void SBTableViewAdapter::viewDidDisappear() {
  SBBaseAdapter::viewDidDisappear();
  for (const IndexPath& indexPath : tableView_->indexPathsForVisibleRows()) {
    if (auto* cell = dynamic_cast<SBViewAdapterCell*>(tableView_->cellForRow(indexPath))) cell->endDisplaying();
  }
}

int SBTableViewAdapter::numberOfSections(TableView&) { return int(configuration()->dataSource()->numberOfSections()); }

int SBTableViewAdapter::numberOfRows(TableView&, int section) {
  return int(configuration()->dataSource()->numberOfItemsInSection(section));
}

// Passes the base class a way to register a cell class with this table. The factory's product must
// be a TableViewCell, or the cast yields null.
SBAdapterCellClass SBTableViewAdapter::cellClassFor(const QVariant& item) {
  return SBBaseAdapter::cellClassFor(item, [this](const SBAdapterCellClass& cellClass) {
    tableView_->registerCellClass(cellClass.reuseIdentifier, [make = cellClass.make](const QString& identifier) {
      return std::dynamic_pointer_cast<TableViewCell>(make(identifier));
    });
  });
}

std::shared_ptr<TableViewCell> SBTableViewAdapter::cellForRow(TableView& tableView, const IndexPath& indexPath) {
  const QVariant item = configuration()->dataSource()->itemAtIndexPath(indexPath);
  // cellClassFor() runs before the dequeue, so that the identifier can be registered by the time
  // the table looks it up.
  auto cell = tableView.dequeueReusableCell(cellClassFor(item).reuseIdentifier);
  if (auto* adapterCell = dynamic_cast<SBViewAdapterCell*>(cell.get())) {
    // The view model is set before beginDisplaying(), so a reused cell does not start displaying
    // with its former item.
    adapterCell->setViewModel(item);
    adapterCell->beginDisplaying();
  }
  return cell;
}

double SBTableViewAdapter::heightForRow(TableView&, const IndexPath& indexPath) {
  auto cached = heightCache_.find(indexPath);
  if (cached == heightCache_.end()) {
    const QVariant item = configuration()->dataSource()->itemAtIndexPath(indexPath);
    cached = heightCache_.emplace(indexPath, cellClassFor(item).heightInFrame(mainScreenBounds(), item)).first;
  }
  // The cache holds doubles but the table gets single precision: 44.1 is returned as about
  // 44.099998.
  return float(cached->second);
}

double SBTableViewAdapter::heightForHeader(TableView&, int section) {
  return headerHeight(mainScreenBounds(), section);
}

std::shared_ptr<platform::ui::View> SBTableViewAdapter::viewForHeader(TableView&, int section) {
  return makeHeader(section);
}

// An item that holds no SBBaseViewModel pointer, or whose view model has no select command, runs
// nothing, but the row is deselected all the same.
void SBTableViewAdapter::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  const auto viewModel =
      configuration()->dataSource()->itemAtIndexPath(indexPath).value<std::shared_ptr<SBBaseViewModel>>();
  if (viewModel) {
    if (const auto command = viewModel->selectCommand()) command->execute();
  }
  tableView.deselectRow(indexPath, true);
}

void SBTableViewAdapter::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
  loadNextPageIfScrolledPastEnd(scrollView);
}

void SBTableViewAdapter::scrollViewWillBeginDragging(platform::ui::ScrollView&) {
  if (const auto delegate = tableAdapterDelegate.lock()) delegate->sbTableViewAdapterWillBeginScrolling(*this);
}

// Reported when the drag ends, whether or not the table goes on coasting; the flag that tells the
// two apart is ignored.
void SBTableViewAdapter::scrollViewDidEndDragging(platform::ui::ScrollView&, bool) {
  if (const auto delegate = tableAdapterDelegate.lock()) delegate->sbTableViewAdapterDidFinishScrolling(*this);
}
