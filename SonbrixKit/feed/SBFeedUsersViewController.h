#pragma once

#include "SonbrixKit/social/lists/SBTableViewAdapter.h"
#include "SonbrixKit/social/lists/SBView.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>

class SBFeedUsersViewModel;
class SBPreviewManager;

// A titled list of users, page by page: the likers of a post, its collaborators, a
// profile's followers and the people it follows. The first page is asked for while
// the screen loads; a pressed row previews its user. Main thread only.
class SBFeedUsersViewController : public platform::ui::ViewController,
                                  public SBTableViewAdapterDelegate,
                                  public SBView {
 public:
  static std::shared_ptr<SBFeedUsersViewController> create(std::shared_ptr<SBFeedUsersViewModel> viewModel);

  const std::shared_ptr<SBFeedUsersViewModel>& viewModel() const { return viewModel_; }
  std::shared_ptr<SBBaseViewModel> shownViewModel() const override;
  platform::ui::TableView& tableView() const { return *tableView_; }
  SBTableViewAdapter& adapter() const { return *adapter_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  std::optional<platform::ui::ContextMenuConfiguration> sbTableViewAdapterDidRequestPreviewAtPoint(
      SBTableViewAdapter&, const QPointF& point) override;

 private:
  std::shared_ptr<SBFeedUsersViewModel> viewModel_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<SBTableViewAdapter> adapter_;
  std::unique_ptr<SBPreviewManager> previewManager_;
};
