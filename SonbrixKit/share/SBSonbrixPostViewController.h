#pragma once

#include "SonbrixKit/social/SBBaseViewController.h"
#include "platform/reactive/Disposable.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/lists/TableView.h"

#include <memory>
#include <optional>

class SBShareSonbrixViewModel;

// The service's post composer: the caption with the post's thumbnail, the privacy
// rows and (unless the host fixed the category) the category rows, with Cancel and
// the post button in the bar. Posting runs the view model's share command; the
// screen's flow ends with the shared result, or with a cancel. Main thread.
class SBSonbrixPostViewController : public SBBaseViewController,
                                    platform::ui::TableViewDataSource,
                                    platform::ui::TableViewDelegate,
                                    platform::ui::TextViewDelegate {
 public:
  static std::shared_ptr<SBSonbrixPostViewController> create(std::shared_ptr<SBShareSonbrixViewModel> viewModel);

  const std::shared_ptr<SBShareSonbrixViewModel>& viewModel() const { return viewModel_; }
  platform::ui::TableView& postTableView() const { return *tableView_; }
  // As the post button: shares, or shows why the share failed.
  void didPressPostButton();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  explicit SBSonbrixPostViewController(std::shared_ptr<SBShareSonbrixViewModel> viewModel);

  enum class Section { Caption, Privacy, Categories };
  std::vector<Section> sections() const;
  void setSharing(bool sharing);

  int numberOfSections(platform::ui::TableView& tableView) override;
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void textViewDidChange(platform::ui::TextView& textView) override;

  std::shared_ptr<SBShareSonbrixViewModel> viewModel_;
  std::shared_ptr<platform::ui::TableView> tableView_;
  std::optional<platform::reactive::Disposable> sharing_;
  std::optional<platform::reactive::Disposable> categories_;
};
