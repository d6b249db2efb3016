#pragma once

#include "SonbrixKit/social/lists/SBTableViewAdapter.h"
#include "SonbrixKit/social/lists/SBView.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>

class SBChannelsViewModel;

// The channels list: one coloured row per channel, 12 points below the top of the
// table, loaded once when the screen loads; a row opens its channel's feed. Main
// thread only.
class SBChannelsViewController : public platform::ui::ViewController, public SBView {
 public:
  static std::shared_ptr<SBChannelsViewController> create(std::shared_ptr<SBChannelsViewModel> viewModel);

  const std::shared_ptr<SBChannelsViewModel>& viewModel() const { return viewModel_; }
  std::shared_ptr<SBBaseViewModel> shownViewModel() const override;
  platform::ui::TableView& tableView() const { return *tableView_; }
  SBTableViewAdapter& adapter() const { return *adapter_; }

  void loadView() override;
  void viewDidLoad() override;

 private:
  std::shared_ptr<SBChannelsViewModel> viewModel_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<SBTableViewAdapter> adapter_;
};
