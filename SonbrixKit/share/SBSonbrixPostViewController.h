#pragma once

#include "SonbrixKit/share/SBPostTableBaseViewController.h"
#include "SonbrixKit/share/SBPostTableViewDelegate.h"

#include <memory>

class SBShareSonbrixViewModel;

// The service's post composer: the signed-in account row under the caption, then
// the privacy and category choices. Tapping the account row offers to sign out,
// which ends the screen as cancelled. Main thread.
class SBSonbrixPostViewController : public SBPostTableBaseViewController, SBPostTableViewDelegate {
 public:
  static inline const QString loginCellIdentifier = QStringLiteral("SBSonbrixLoginCellIdentifier");

  static std::shared_ptr<SBSonbrixPostViewController> create(std::shared_ptr<SBShareSonbrixViewModel> viewModel);

  const std::shared_ptr<SBShareSonbrixViewModel>& viewModel() const { return viewModel_; }
  void viewDidLoad() override;

 private:
  explicit SBSonbrixPostViewController(std::shared_ptr<SBShareSonbrixViewModel> viewModel);

  using SBPostTableBaseViewController::cellForRow;
  using SBPostTableBaseViewController::didSelectRow;
  using SBPostTableBaseViewController::numberOfRows;
  int numberOfRows() override { return 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView, int row) override;
  void didSelectRow(int row) override;

  std::shared_ptr<SBShareSonbrixViewModel> viewModel_;
};
