/*
 * Fills the Vine composer's table with a channel row and an account row, both drawn by the same
 * cell class from row models of the share view model. Choosing the channel row pushes the channel
 * list, which works on that same view model; the account row leads to a sign-out.
 */
#include "SonbrixKit/vine/SBVinePostViewController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/share/SBPostTableCell.h"
#include "SonbrixKit/vine/SBShareVineModel.h"
#include "SonbrixKit/vine/SBShareVineViewModel.h"
#include "SonbrixKit/vine/SBVineCategoryViewController.h"
#include "SonbrixKit/vine/SBVineSession.h"
#include "SonbrixKit/vine/SBVineText.h"
#include "platform/ui/controllers/NavigationController.h"

using namespace platform::ui;

namespace {
// These are table positions and must agree with numberOfRows(), which returns 2. The code below
// treats every row other than ChannelRow as the account row.
enum Row { ChannelRow = 0, AccountRow = 1 };
}  // namespace

std::shared_ptr<SBVinePostViewController> SBVinePostViewController::create(
    std::shared_ptr<SBShareVineViewModel> viewModel) {
  // The constructor is private, so std::make_shared could not reach it.
  return std::shared_ptr<SBVinePostViewController>(new SBVinePostViewController(std::move(viewModel)));
}

SBVinePostViewController::SBVinePostViewController(std::shared_ptr<SBShareVineViewModel> viewModel)
    : SBPostTableBaseViewController(viewModel), viewModel_(std::move(viewModel)) {
  // SBPostTableViewDelegate is a private base, so this conversion is possible only inside the
  // class.
  delegate = this;
}

void SBVinePostViewController::viewDidLoad() {
  SBPostTableBaseViewController::viewDidLoad();
  for (const QString& identifier : {channelCellIdentifier, loginCellIdentifier}) {
    postTableView().registerCellClass(identifier,
                                      [](const QString& reuse) { return std::make_shared<SBPostTableCell>(reuse); });
  }
}

bool SBVinePostViewController::acceptsCaption(const QString& caption) const {
  return SBShareVineViewModel::acceptsCaption(caption);
}

std::shared_ptr<TableViewCell> SBVinePostViewController::cellForRow(TableView& tableView, int row) {
  const bool channel = row == ChannelRow;
  // The cast is unchecked and relies on viewDidLoad having registered SBPostTableCell for both
  // identifiers.
  auto cell = std::static_pointer_cast<SBPostTableCell>(
      tableView.dequeueReusableCell(channel ? channelCellIdentifier : loginCellIdentifier));
  const auto& rowModel = channel ? viewModel_->channelViewModel() : viewModel_->userViewModel();
  cell->setViewModel(rowModel);
  cell->setAccessibilityLabel(rowModel->title());
  return cell;
}

void SBVinePostViewController::didSelectRow(int row) {
  if (row == ChannelRow) {
    if (auto* navigation = navigationController())
      navigation->pushViewController(SBVineCategoryViewController::create(viewModel_), true);
    return;
  }
  // Nothing happens until the user confirms; then the session is signed out before the share ends
  // as cancelled.
  confirmSignOut(sbVineText("Vine"), [this] {
    viewModel_->vineModel()->vineSession()->logout();
    didCancel();
  });
}

QString SBVinePostViewController::shareErrorMessage(const platform::foundation::Error& error) const {
  // The code is that of the error's underlying cause, or 0 without one, so other failures keep the
  // base class's message.
  if (SBVineSession::vineErrorCode(error) == SBVineSession::captchaCode) return sbVineText(sbVineCaptchaSteps);
  return SBPostTableBaseViewController::shareErrorMessage(error);
}
