/*
 * Shows the apps list in a table that fills the screen. create() hands over the view model before
 * the view exists, loadView() makes the table, and viewDidLoad() joins the two through a data
 * source, a cell configuration and an adapter. After that the controller passes appearance and
 * size changes on to the adapter, so the view has to be loaded before those calls arrive.
 */
#include "SonbrixKit/discover/SBAppsViewController.h"

#include "SonbrixKit/discover/SBAppsTableViewCell.h"
#include "SonbrixKit/discover/SBAppsViewModel.h"
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "platform/ui/controllers/TransitionCoordinator.h"

using platform::ui::TableView;

// The view model is set after construction, and viewDidLoad() reads it without a check, so it must
// not be null.
std::shared_ptr<SBAppsViewController> SBAppsViewController::create(std::shared_ptr<SBAppsViewModel> viewModel) {
  auto screen = std::make_shared<SBAppsViewController>();
  screen->viewModel_ = std::move(viewModel);
  return screen;
}

std::shared_ptr<SBBaseViewModel> SBAppsViewController::shownViewModel() const { return viewModel_; }

void SBAppsViewController::loadView() {
  // A starting size only: the flexible width and height below let the table follow its container.
  tableView_ = std::make_shared<TableView>(QRectF(0, 0, 320, 480));
  tableView_->setAutoresizingMask(platform::ui::FlexibleWidth | platform::ui::FlexibleHeight);
  tableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  setView(tableView_);
}

void SBAppsViewController::viewDidLoad() {
  auto dataSource = std::make_shared<SBAsyncDatasource>(viewModel_);
  // Set before the configuration takes the data source, because the local pointer is empty after
  // the move.
  dataSource->setOneItemPerSection(true);
  setTitle(viewModel_->title());
  auto configuration =
      std::make_shared<SBAdapterConfiguration>(std::move(dataSource), SBAdapterCellClass::of<SBAppsTableViewCell>());
  adapter_ = std::make_shared<SBTableViewAdapter>(std::move(configuration), tableView_);
  view().setBackgroundColor(sbFeedLightBackgroundColor());
  tableView_->setBackgroundColor(sbFeedLightBackgroundColor());
  adapter_->load();
}

void SBAppsViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  adapter_->viewDidAppear();
}

void SBAppsViewController::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  adapter_->viewDidDisappear();
}

void SBAppsViewController::viewWillTransitionToSize(const QSizeF& size,
                                                    platform::ui::TransitionCoordinator& coordinator) {
  ViewController::viewWillTransitionToSize(size, coordinator);
  // Held weakly because the callback runs later, when the screen and its adapter may be gone; it
  // then does nothing.
  const std::weak_ptr<SBTableViewAdapter> adapter = adapter_;
  coordinator.animateAlongsideTransition({}, [adapter] {
    if (const auto shown = adapter.lock()) shown->willRotate();
  });
}
