/*
 * Shows the push switches in a one-column grouped table fed by the view model's rows. The table
 * asks this screen for counts, heights and cells, and each cell then drives its own row view
 * model, so no row selection is handled here. Failed saves come back through the callback given to
 * each cell and end in an alert.
 */
#include "SonbrixKit/account/SBUserSettingsPushViewController.h"

#include "SonbrixKit/account/SBUserSettingsItemViewModel.h"
#include "SonbrixKit/account/SBUserSettingsPushViewModel.h"
#include "SonbrixKit/account/SBUserSettingsSwitchTableViewCell.h"
#include "SonbrixKit/account/SBUserSettingsViewController.h"
#include "SonbrixKit/social/screens/SBViewControllerExtensions.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"

using namespace platform::ui;

std::shared_ptr<SBUserSettingsPushViewController> SBUserSettingsPushViewController::create(
    std::shared_ptr<SBUserSettingsPushViewModel> viewModel) {
  auto screen = std::make_shared<SBUserSettingsPushViewController>();
  // The title is read before the next line moves the view model out of the parameter.
  screen->setTitle(viewModel->title());
  screen->viewModel_ = std::move(viewModel);
  return screen;
}

void SBUserSettingsPushViewController::loadView() {
  table_ = std::make_shared<TableView>(QRectF(0, 0, 320, 480), TableView::Style::Grouped);
  table_->setBackgroundColor(sbFeedLightBackgroundColor());
  // Must register the cell class that cellForRow dequeues, since the cast there is unchecked.
  table_->registerCellClass<SBUserSettingsSwitchTableViewCell>();
  table_->setDelegate(this);
  table_->setDataSource(this);
  setView(table_);
}

int SBUserSettingsPushViewController::numberOfRows(TableView&, int) { return int(viewModel_->pushSettings().size()); }

double SBUserSettingsPushViewController::heightForRow(TableView& table, const IndexPath& indexPath) {
  // Measures the row's own title, so a title that wraps gets a taller row.
  return SBUserSettingsSwitchTableViewCell::heightInFrame(table.frame(), *viewModel_->pushSettings()[indexPath.row]);
}

std::shared_ptr<TableViewCell> SBUserSettingsPushViewController::cellForRow(TableView& table,
                                                                            const IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBUserSettingsSwitchTableViewCell>(
      table.dequeueReusableCell(SBUserSettingsSwitchTableViewCell::cellReuseIdentifier));
  cell->setViewModel(viewModel_->pushSettings()[indexPath.row]);
  // Weak, because the screen holds the table, the table its cells and the cells this callback; a
  // shared pointer would close that ring and keep the screen alive.
  const auto weak = std::weak_ptr<ViewController>(shared_from_this());
  cell->setOnFailure([weak](const platform::foundation::Error& error) { sb_presentError(weak, error); });
  return cell;
}

std::shared_ptr<View> SBUserSettingsPushViewController::viewForHeader(TableView& table, int) {
  return SBUserSettingsViewController::headerView(table.bounds().width(), viewModel_->header()->title());
}
