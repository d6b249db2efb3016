/*
 * Declares a table screen that acts as its own table's data source and delegate. Instances come
 * from create(), as the constructor is private. The owner sets the view model and the delegate
 * before the screen is shown: the setters only store what they get and do not reload the table.
 */
#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/ui/lists/TableView.h"

#include <memory>

class SBAppPostCategorySelectControllerDelegate;
class SBShareSonbrixViewModel;

// Lists the categories the user may post to, from the post screen's view model, and
// tells its delegate which row was chosen; the row's model records the choice in
// the post. Main thread only.
class SBAppPostCategorySelectController : public SBBaseViewController,
                                          platform::ui::TableViewDataSource,
                                          platform::ui::TableViewDelegate {
 public:
  static inline const QString categoryCellIdentifier = QStringLiteral("SBPostSelectCategoryCellIdentifierID");
  static constexpr double rowHeight = 50;

  static std::shared_ptr<SBAppPostCategorySelectController> create();

  void setViewModel(std::shared_ptr<SBShareSonbrixViewModel> viewModel) { viewModel_ = std::move(viewModel); }
  // Held as a plain pointer and not owned, so the delegate has to outlive this screen or be reset
  // to null first.
  void setCategoryDelegate(SBAppPostCategorySelectControllerDelegate* delegate) { categoryDelegate_ = delegate; }
  // Valid only once loadView() has created the table; before that the pointer behind the reference
  // is null.
  platform::ui::TableView& categoryTableView() const { return *categoryTableView_; }

  void loadView() override;
  void viewDidLoad() override;

 private:
  SBAppPostCategorySelectController();

  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath&) override { return rowHeight; }
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  std::shared_ptr<SBShareSonbrixViewModel> viewModel_;
  SBAppPostCategorySelectControllerDelegate* categoryDelegate_ = nullptr;
  std::shared_ptr<platform::ui::TableView> categoryTableView_;
};
