#pragma once

#include "SonbrixKit/social/lists/SBTableViewAdapter.h"
#include "SonbrixKit/social/lists/SBView.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>

class SBAppsViewModel;

// The partner apps, each app a section of its own on the light feed background,
// loaded once when the screen loads. Row heights follow the screen's width and are
// measured again after a rotation. Main thread only.
class SBAppsViewController : public platform::ui::ViewController, public SBView {
 public:
  static std::shared_ptr<SBAppsViewController> create(std::shared_ptr<SBAppsViewModel> viewModel);

  const std::shared_ptr<SBAppsViewModel>& viewModel() const { return viewModel_; }
  std::shared_ptr<SBBaseViewModel> shownViewModel() const override;
  platform::ui::TableView& tableView() const { return *tableView_; }
  SBTableViewAdapter& adapter() const { return *adapter_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewWillTransitionToSize(const QSizeF& size, platform::ui::TransitionCoordinator& coordinator) override;

 private:
  std::shared_ptr<SBAppsViewModel> viewModel_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<SBTableViewAdapter> adapter_;
};
