/*
 * Shows a list of users in a table that is itself the screen's root view. loadView makes the
 * table, viewDidLoad connects the view model to it through an async data source and an adapter and
 * starts the load, and the appear and disappear callbacks are passed on to the adapter. The
 * adapter and preview manager are created in viewDidLoad, so whatever dereferences them must come
 * after it.
 */
#include "SonbrixKit/feed/SBFeedUsersViewController.h"

#include "SonbrixKit/feed/SBFeedCellClasses.h"
#include "SonbrixKit/feed/SBFeedUsersViewModel.h"
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/lists/SBPreviewManager.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/NavigationBar.h"

using platform::ui::TableView;

// The view model is set after construction, before any view is loaded. It must not be null, since
// viewDidLoad reads its title.
std::shared_ptr<SBFeedUsersViewController> SBFeedUsersViewController::create(
    std::shared_ptr<SBFeedUsersViewModel> viewModel) {
  auto screen = std::make_shared<SBFeedUsersViewController>();
  screen->viewModel_ = std::move(viewModel);
  return screen;
}

std::shared_ptr<SBBaseViewModel> SBFeedUsersViewController::shownViewModel() const { return viewModel_; }

void SBFeedUsersViewController::loadView() {
  tableView_ = std::make_shared<TableView>(QRectF(0, 0, 320, 480));
  tableView_->setAutoresizingMask(platform::ui::FlexibleWidth | platform::ui::FlexibleHeight);
  setView(tableView_);
}

void SBFeedUsersViewController::viewDidLoad() {
  auto configuration = std::make_shared<SBAdapterConfiguration>(std::make_shared<SBAsyncDatasource>(viewModel_),
                                                                SBFeedCellClasses::userRow());
  adapter_ = std::make_shared<SBTableViewAdapter>(std::move(configuration), tableView_);
  // Set before load so that callbacks made during the load find their delegate. shared_from_this
  // needs the screen to be owned by a shared pointer, as create arranges.
  adapter_->tableAdapterDelegate = std::static_pointer_cast<SBFeedUsersViewController>(shared_from_this());
  // Fixed here: a later change of the list's title leaves the screen's alone.
  setTitle(viewModel_->title());
  adapter_->load();
  previewManager_ = std::make_unique<SBPreviewManager>(tableView_, adapter_);
}

void SBFeedUsersViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // The bar belongs to the navigation controller and is shared with its other screens, so its look
  // is set again at each appearance. Without a navigation controller there is nothing to style.
  if (auto* navigation = navigationController()) {
    auto& bar = navigation->navigationBar();
    bar.style().tintColor = sbFeedVeryDarkTextColor();
    bar.setTitleTextAttributes(boldSBFeedFontWithSize(17), sbFeedVeryDarkTextColor());
    bar.applyStyle();
  }
}

void SBFeedUsersViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  adapter_->viewDidAppear();
}

void SBFeedUsersViewController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  adapter_->viewDidDisappear();
}

std::optional<platform::ui::ContextMenuConfiguration>
SBFeedUsersViewController::sbTableViewAdapterDidRequestPreviewAtPoint(SBTableViewAdapter&, const QPointF& point) {
  return previewManager_->previewProviderAtLocation(point);
}
