/*
 * Shows the signed-in account as the only row this class adds to the post table and lets a tap on
 * it sign the user out. `viewDidLoad` registers the cell class that `cellForRow` later dequeues
 * under the same identifier. The row and the sign-out both work on the one view model given at
 * creation.
 */
#include "SonbrixKit/share/SBSonbrixPostViewController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/share/SBPostTableCell.h"
#include "SonbrixKit/share/SBShareSonbrixBaseModel.h"
#include "SonbrixKit/share/SBShareSonbrixViewModel.h"

using namespace platform::ui;

namespace {
QString accountText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromUtf8(key)); }
}  // namespace

std::shared_ptr<SBSonbrixPostViewController> SBSonbrixPostViewController::create(
    std::shared_ptr<SBShareSonbrixViewModel> viewModel) {
  return std::shared_ptr<SBSonbrixPostViewController>(new SBSonbrixPostViewController(std::move(viewModel)));
}

SBSonbrixPostViewController::SBSonbrixPostViewController(std::shared_ptr<SBShareSonbrixViewModel> viewModel)
    : SBPostTableBaseViewController(viewModel), viewModel_(std::move(viewModel)) {
  delegate = this;
}

void SBSonbrixPostViewController::viewDidLoad() {
  SBPostTableBaseViewController::viewDidLoad();
  postTableView().registerCellClass(
      loginCellIdentifier, [](const QString& identifier) { return std::make_shared<SBPostTableCell>(identifier); });
}

std::shared_ptr<TableViewCell> SBSonbrixPostViewController::cellForRow(TableView& tableView, int) {
  // The static cast holds only because `viewDidLoad` registered this identifier with a factory
  // that makes `SBPostTableCell`; a change there must be matched here.
  auto cell = std::static_pointer_cast<SBPostTableCell>(tableView.dequeueReusableCell(loginCellIdentifier));
  cell->setViewModel(viewModel_->userViewModel());
  return cell;
}

void SBSonbrixPostViewController::didSelectRow(int) {
  confirmSignOut(accountText("Vocalyne"), [this] {
    // Logout is asked for before the screen ends as cancelled, and neither happens unless the
    // prompt runs this callback.
    viewModel_->baseModel()->session()->logout();
    didCancel();
  });
}
