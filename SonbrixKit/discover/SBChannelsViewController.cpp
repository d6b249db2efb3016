/*
 * Shows the channel rows in a plain table that is the screen's whole view. The view model is
 * stored at creation, the table is built when the view loads, and the adapter then joins the two
 * and starts the loading.
 */
#include "SonbrixKit/discover/SBChannelsViewController.h"

#include "SonbrixKit/discover/SBChannelCell.h"
#include "SonbrixKit/discover/SBChannelsViewModel.h"
#include "SonbrixKit/social/lists/SBAdapterConfiguration.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"

using platform::ui::TableView;

namespace {
constexpr double channelsTopInset = 12;
}  // namespace

std::shared_ptr<SBChannelsViewController> SBChannelsViewController::create(
    std::shared_ptr<SBChannelsViewModel> viewModel) {
  // The view model is set after construction, so a screen must come from here: viewDidLoad reads
  // the title through it.
  auto screen = std::make_shared<SBChannelsViewController>();
  screen->viewModel_ = std::move(viewModel);
  return screen;
}

std::shared_ptr<SBBaseViewModel> SBChannelsViewController::shownViewModel() const { return viewModel_; }

void SBChannelsViewController::loadView() {
  // The frame is a starting size; the flexible mask lets the table follow its parent.
  tableView_ = std::make_shared<TableView>(QRectF(0, 0, 320, 480));
  tableView_->setAutoresizingMask(platform::ui::FlexibleWidth | platform::ui::FlexibleHeight);
  tableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  setView(tableView_);
}

void SBChannelsViewController::viewDidLoad() {
  auto configuration = std::make_shared<SBAdapterConfiguration>(std::make_shared<SBAsyncDatasource>(viewModel_),
                                                                SBAdapterCellClass::of<SBChannelCell>());
  adapter_ = std::make_shared<SBTableViewAdapter>(std::move(configuration), tableView_);
  setTitle(viewModel_->title());
  // The inset's second number is the top one.
  tableView_->setContentInset({0, channelsTopInset, 0, 0});
  adapter_->load();
}
