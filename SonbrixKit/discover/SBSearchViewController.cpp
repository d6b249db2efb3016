/*
 * Shows one search scope as a three-section table and keeps it in step with the view model. Typed
 * text goes to the view model; its searching, result and error signals come back on the main
 * scheduler, update the two request flags and the row list, and reload the table, which reads them
 * back through the data source methods. Tapping a music row loads the first page of a feed and
 * opens the post at the same index, while other rows run their own show command. The view model
 * must be set before the view loads, since the bindings are made then.
 */
#include "SonbrixKit/discover/SBSearchViewController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBReachability.h"
#include "SonbrixKit/discover/SBDiscoverMusicSearchCell.h"
#include "SonbrixKit/discover/SBMusicSearchModel.h"
#include "SonbrixKit/discover/SBMusicSearchResultViewModel.h"
#include "SonbrixKit/discover/SBPeopleSearchResultViewModel.h"
#include "SonbrixKit/discover/SBSearchLoadingCell.h"
#include "SonbrixKit/discover/SBSearchResultViewModel.h"
#include "SonbrixKit/discover/SBSearchTagCell.h"
#include "SonbrixKit/discover/SBTagSearchResultViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBPeopleUITableViewCell.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBMusicSearchFeedModel.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/SearchBar.h"

using namespace platform::ui;
using platform::foundation::Error;

namespace {
QString searchText(const char* text) { return SBCoreKitConstants::localizedString(QString::fromLatin1(text)); }
}  // namespace

// The screen has to be owned by a shared_ptr, because viewDidLoad and openMusicFeedAt call
// shared_from_this, so it is built here rather than directly.
std::shared_ptr<SBSearchViewController> SBSearchViewController::create(std::shared_ptr<SBSearchViewModel> viewModel) {
  auto screen = std::make_shared<SBSearchViewController>();
  screen->viewModel_ = std::move(viewModel);
  screen->reachbility_ = SBReachability::reachabilityForInternetConnection();
  return screen;
}

// The table was handed this screen as a plain pointer in viewDidLoad. Clearing both pointers keeps
// a table that someone else still holds from calling a destroyed screen; with no view loaded there
// is nothing to clear.
SBSearchViewController::~SBSearchViewController() {
  if (isViewLoaded()) {
    tableView().setDataSource(nullptr);
    tableView().setDelegate(nullptr);
  }
}

// The unchecked cast holds because loadView installs a TableView as the view.
TableView& SBSearchViewController::tableView() { return static_cast<TableView&>(view()); }

void SBSearchViewController::loadView() {
  auto table = std::make_shared<TableView>(QRectF(0, 0, 320, 480));
  table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  table->setBackgroundColor(Qt::white);
  table->setSeparatorStyle(TableView::SeparatorStyle::None);
  // Each cell kind that cellForRow dequeues is registered here; a new row kind needs its own
  // registration.
  table->registerCellClass<SBSearchLoadingCell>();
  table->registerCellClass<SBSearchTagCell>();
  table->registerCellClass<SBDiscoverMusicSearchCell>();
  // This cell takes its reuse identifier in the constructor, so it is registered with a maker
  // function.
  table->registerCellClass(SBPeopleUITableViewCell::reuseIdentifier(), [](const QString& identifier) {
    return std::make_shared<SBPeopleUITableViewCell>(identifier);
  });
  setView(std::move(table));
}

void SBSearchViewController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  tableView().setDataSource(this);
  tableView().setDelegate(this);
  // The screen owns these subscriptions through bindings_, so a strong capture would make a cycle
  // and keep it alive for good.
  const std::weak_ptr<SBSearchViewController> weakSelf =
      std::static_pointer_cast<SBSearchViewController>(shared_from_this());
  const auto main = SBModelSchedulers::main();
  bindings_.emplace_back(viewModel_->searching().signal().deliverOn(main).subscribeNext([weakSelf](const QVariant& on) {
    if (const auto self = weakSelf.lock()) self->searchingChanged(on.toBool());
  }));
  bindings_.emplace_back(
      viewModel_->searchResult().signal().deliverOn(main).subscribeNext([weakSelf](const QVariant& results) {
        if (const auto self = weakSelf.lock()) self->showResults(results);
      }));
  // Unset errors are dropped, because showError empties the list whatever it is given.
  bindings_.emplace_back(
      viewModel_->error().signal().ignoreNone().deliverOn(main).subscribeNext([weakSelf](const QVariant& error) {
        if (const auto self = weakSelf.lock()) self->showError(error.value<Error>());
      }));
}

void SBSearchViewController::textDidChange(const QString& text) { viewModel_->search(text); }

void SBSearchViewController::searchingChanged(bool searching) {
  // Compared before the flags are overwritten. When showResults has already cleared
  // didMakeRequest_, a following "not searching" is no change and causes no second reload.
  const bool changed = searching != didMakeRequest_;
  didMakeRequest_ = searching;
  didFinishRequest_ = !searching;
  if (changed) tableView().reloadData();
}

void SBSearchViewController::showResults(const QVariant& results) {
  // An invalid variant converts to an empty list, so having no results and clearing them take the
  // same path. The rows and flags are set before the reload because the table asks for its counts
  // from them.
  data_ = results.value<SBSearchViewModel::Results>();
  didMakeRequest_ = false;
  didFinishRequest_ = true;
  tableView().reloadData();
}

void SBSearchViewController::showError(const Error& error) {
  // Emptying comes first, so the list is cleared even when the checks below suppress the alert.
  showResults({});
  if (!reachbility_ || !reachbility_->reachable() || !alertView_.expired()) return;
  auto alert = AlertController::make(QStringLiteral("Sonbrix"), error.description(), AlertController::Style::Alert);
  alert->addAction(AlertAction::make(searchText("OK"), AlertAction::Style::Cancel));
  // Held weakly, so the pointer expires once the alert is gone and the next failure can show its
  // own.
  alertView_ = alert;
  present(alert, true);
}

// The counts come from the flags and data_ together. A new search over 3 old results gives 1, 3
// and 0 rows; if it finds nothing the counts become 0, 0 and 1. Before any request finishes the
// notice stays away, even with an empty list.
int SBSearchViewController::numberOfRows(TableView&, int section) {
  switch (section) {
    case LoadingSection:
      return didMakeRequest_ ? 1 : 0;
    case ResultsSection:
      return int(data_.size());
    case EmptySection:
      return didFinishRequest_ && data_.isEmpty() ? 1 : 0;
    default:
      return 0;
  }
}

std::shared_ptr<TableViewCell> SBSearchViewController::cellForRow(TableView& table, const IndexPath& indexPath) {
  if (indexPath.section == LoadingSection) {
    auto cell = std::static_pointer_cast<SBSearchLoadingCell>(
        table.dequeueReusableCell(SBSearchLoadingCell::cellReuseIdentifier));
    cell->setViewModel(viewModel_);
    return cell;
  }
  if (indexPath.section == EmptySection) {
    auto cell =
        std::static_pointer_cast<SBSearchTagCell>(table.dequeueReusableCell(SBSearchTagCell::cellReuseIdentifier));
    cell->showNotice(searchText("No items available"));
    return cell;
  }
  const auto& row = data_.at(indexPath.row);
  // Music is the default; a tag or people row replaces the identifier. The row types are tested at
  // run time because data_ holds them all by their common base.
  QString identifier = SBDiscoverMusicSearchCell::cellReuseIdentifier;
  if (std::dynamic_pointer_cast<SBTagSearchResultViewModel>(row)) identifier = SBSearchTagCell::cellReuseIdentifier;
  if (std::dynamic_pointer_cast<SBPeopleSearchResultViewModel>(row))
    identifier = SBPeopleUITableViewCell::reuseIdentifier();
  auto cell = table.dequeueReusableCell(identifier);
  // The row is wrapped as a pointer to SBBaseViewModel because a QVariant is read back by its
  // exact stored type. The reference cast throws if a registered cell is not an SBViewAdapterCell.
  dynamic_cast<SBViewAdapterCell&>(*cell).setViewModel(
      QVariant::fromValue(std::static_pointer_cast<SBBaseViewModel>(row)));
  return cell;
}

double SBSearchViewController::heightForRow(TableView&, const IndexPath& indexPath) {
  // The section is tested first: the loading and notice rows have no entry in data_, so looking
  // one up could run past its end. Tag, people, loading and notice rows share the loading cell's
  // height.
  if (indexPath.section == ResultsSection &&
      std::dynamic_pointer_cast<SBMusicSearchResultViewModel>(data_.at(indexPath.row)))
    return SBDiscoverMusicSearchCell::heightInFrame({}, {});
  return SBSearchLoadingCell::height;
}

void SBSearchViewController::didSelectRow(TableView& table, const IndexPath& indexPath) {
  table.deselectRow(indexPath, true);
  // The loading and notice rows do nothing when tapped, and a row beyond the current list is
  // ignored.
  if (indexPath.section != ResultsSection || indexPath.row >= data_.size()) return;
  const auto& row = data_.at(indexPath.row);
  if (std::dynamic_pointer_cast<SBMusicSearchResultViewModel>(row)) {
    openMusicFeedAt(indexPath.row);
  } else {
    row->showCommand().execute();
  }
}

// The feed holds the music results the model has now, which may be newer than the
// rows on screen: a row the new page lacks opens nothing.
void SBSearchViewController::openMusicFeedAt(int row) {
  // Only a music scope has a feed to open; with another search model the cast gives null.
  const auto music = std::dynamic_pointer_cast<SBMusicSearchModel>(viewModel_->searchModel());
  if (!music) return;
  const QString title = searchText("Music");
  auto feed = SBFeedViewModel::create(std::make_shared<SBMusicSearchFeedModel>(music->sessionModel(), music),
                                      viewModel_->viewManager(), title);
  // Kept in a member so that the datasource lives until its first page arrives; a second tap
  // replaces it.
  musicFeedDatasource_ = std::make_shared<SBAsyncDatasource>(feed);
  const std::weak_ptr<SBSearchViewController> weakSelf =
      std::static_pointer_cast<SBSearchViewController>(shared_from_this());
  const auto command = musicFeedDatasource_->nextCommand();
  // Subscribes before the command is executed below, so the first page cannot be missed. Only the
  // first value counts, as later pages must not open the post again.
  musicFeedLoading_ = command.executionSignals()
                          .switchToLatest()
                          .take(1)
                          .deliverOn(SBModelSchedulers::main())
                          .subscribeNext([weakSelf, feed, row, title](const QVariant&) {
                            const auto self = weakSelf.lock();
                            if (!self) return;
                            // Takes the datasource out of the member: it stays alive to the end of
                            // this callback, and the screen no longer holds it.
                            const auto datasource = std::exchange(self->musicFeedDatasource_, nullptr);
                            // Rows count from 0, so with 3 items row 2 opens and row 3 does not.
                            if (quint64(row) >= datasource->numberOfItemsInSection(0)) return;
                            const QVariant item = datasource->itemAtIndexPath({0, row});
                            if (const auto post = std::dynamic_pointer_cast<SBNavigateableBaseViewModel>(
                                    item.value<std::shared_ptr<SBBaseViewModel>>())) {
                              post->setTitle(title);
                            }
                            feed->selectDetail(datasource, item);
                          });
  command.execute();
}

// The bar is held weakly and may already be gone, hence the lock before asking for its focus.
void SBSearchViewController::scrollViewWillBeginDragging(ScrollView&) {
  if (const auto bar = searchBar_.lock(); bar && bar->isFirstResponder()) bar->resignFirstResponder();
}
