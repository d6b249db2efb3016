#pragma once

#include "SonbrixKit/share/SBPostTableBaseViewController.h"
#include "SonbrixKit/share/SBPostTableViewDelegate.h"

#include <memory>

class SBShareVineViewModel;

// The Vine post composer: a caption of at most 140 characters, the channel row
// (opens the channel list) and the Vine account row, which offers to sign out; a
// sign-out ends the share as cancelled. Main thread.
class SBVinePostViewController : public SBPostTableBaseViewController, SBPostTableViewDelegate {
 public:
  static inline const QString channelCellIdentifier = QStringLiteral("SBVineCategoryCellIdentifier");
  static inline const QString loginCellIdentifier = QStringLiteral("SBVineLoginCellIdentifier");

  static std::shared_ptr<SBVinePostViewController> create(std::shared_ptr<SBShareVineViewModel> viewModel);

  const std::shared_ptr<SBShareVineViewModel>& viewModel() const { return viewModel_; }
  void viewDidLoad() override;

 private:
  explicit SBVinePostViewController(std::shared_ptr<SBShareVineViewModel> viewModel);

  bool acceptsCaption(const QString& caption) const override;
  using SBPostTableBaseViewController::cellForRow;
  using SBPostTableBaseViewController::didSelectRow;
  using SBPostTableBaseViewController::numberOfRows;
  int numberOfRows() override { return 2; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView, int row) override;
  void didSelectRow(int row) override;
  QString shareErrorMessage(const platform::foundation::Error& error) const override;

  std::shared_ptr<SBShareVineViewModel> viewModel_;
};
