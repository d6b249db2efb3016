#include "SonbrixKit/share/SBSonbrixPostViewController.h"

#include "SonbrixKit/core/SBCoreKitConstants.h"
#include "SonbrixKit/core/SBSession.h"
#include "SonbrixKit/share/SBPostTableCell.h"
#include "SonbrixKit/share/SBShareSonbrixBaseModel.h"
#include "SonbrixKit/share/SBShareSonbrixViewModel.h"
#include "platform/ui/controllers/AlertController.h"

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
  auto cell = std::static_pointer_cast<SBPostTableCell>(tableView.dequeueReusableCell(loginCellIdentifier));
  cell->setViewModel(viewModel_->userViewModel());
  return cell;
}

void SBSonbrixPostViewController::didSelectRow(int) {
  auto alert = AlertController::make(accountText("Vocalyne"), accountText("Are you sure you want to sign out?"),
                                     AlertController::Style::Alert);
  alert->addAction(AlertAction::make(accountText("Cancel"), AlertAction::Style::Cancel));
  const std::weak_ptr<ViewController> weak = weak_from_this();
  alert->addAction(AlertAction::make(accountText("OK"), AlertAction::Style::Default, [weak](AlertAction&) {
    const auto screen = std::static_pointer_cast<SBSonbrixPostViewController>(weak.lock());
    if (!screen) return;
    screen->viewModel_->baseModel()->session()->logout();
    screen->didCancel();
  }));
  present(alert, true);
}
