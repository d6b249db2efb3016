#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/ui/lists/TableView.h"

class SBUserSettingsPushViewModel;

// The push settings: one switch per kind of push under the header "Notify me when:".
// A save that fails puts its switch back and says so in an alert. Main thread only.
class SBUserSettingsPushViewController : public SBBaseViewController,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate {
 public:
  static std::shared_ptr<SBUserSettingsPushViewController> create(
      std::shared_ptr<SBUserSettingsPushViewModel> viewModel);

  platform::ui::TableView& tableView() const { return *table_; }

  void loadView() override;
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;
  double heightForHeader(platform::ui::TableView&, int) override { return 44; }
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, int section) override;

 private:
  std::shared_ptr<SBUserSettingsPushViewModel> viewModel_;
  std::shared_ptr<platform::ui::TableView> table_;
};
