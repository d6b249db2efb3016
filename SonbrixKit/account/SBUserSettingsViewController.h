#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/ui/lists/TableView.h"

#include <vector>

class SBUserSettingsItemViewModel;

// A settings list in sections with upper-case headers; a row runs its view
// model's selection. Used for the account settings and the collaboration choice,
// where one selection runs at a time and its failure is shown.
class SBUserSettingsViewController : public SBBaseViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  using Section = std::vector<std::shared_ptr<SBUserSettingsItemViewModel>>;

  // `owner` is the list's view model, kept for the screen's life.
  static std::shared_ptr<SBUserSettingsViewController> create(std::shared_ptr<void> owner, const QString& title,
                                                              Section headers, std::vector<Section> sections);

  platform::ui::TableView& tableView() const { return *table_; }

  void loadView() override;

  int numberOfSections(platform::ui::TableView&) override { return int(sections_.size()); }
  int numberOfRows(platform::ui::TableView&, int section) override { return int(sections_[section].size()); }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForHeader(platform::ui::TableView&, int section) override;
  // A section header of the settings lists: the title in bold, 44 points high.
  static std::shared_ptr<platform::ui::View> headerView(double width, const QString& title);
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView&, int section) override;
  void didSelectRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<void> owner_;
  Section headers_;
  std::vector<Section> sections_;
  std::shared_ptr<platform::ui::TableView> table_;
  bool selecting_ = false;
};
