#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/reactive/Disposable.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/TableView.h"

#include <memory>
#include <vector>

class SBVineLoginViewModel;

// Vine's sign-in: the e-mail and password, the sign-in button, and two help links
// that open their steps below them. A refused user name or password shows "Login
// Failed"; any other failure shows its own description; either stops the spinner
// and keeps what was typed. Main thread.
class QXVineLoginViewController : public SBBaseViewController,
                                  platform::ui::TableViewDataSource,
                                  platform::ui::TableViewDelegate,
                                  platform::ui::TextFieldDelegate {
 public:
  static std::shared_ptr<QXVineLoginViewController> create(std::shared_ptr<SBVineLoginViewModel> viewModel);

  const std::shared_ptr<SBVineLoginViewModel>& viewModel() const { return viewModel_; }
  platform::ui::TableView& tableView() const { return *table_; }
  bool showsVineInfo() const { return showVineInfo_; }
  bool showsVineErrorInfo() const { return showVineErrorInfo_; }
  void startAnimatingForRequest(bool animating);

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  explicit QXVineLoginViewController(std::shared_ptr<SBVineLoginViewModel> viewModel);

  void showAlert(const QString& title, const QString& message);
  void didPressLoginButton();
  void refreshLoginButton();
  std::shared_ptr<platform::ui::TableViewCell> textCell(const QString& key, bool link);
  double helpHeight(const QString& key);

  int numberOfSections(platform::ui::TableView&) override { return 3; }
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  double heightForHeader(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& tableView, int section) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, int position, int length,
                                       const QString& replacement) override;
  void keyboardDidShow(const Notification& notification) override;
  void keyboardWillHide(const Notification& notification) override;

  std::shared_ptr<SBVineLoginViewModel> viewModel_;
  std::shared_ptr<platform::ui::TableView> table_;
  bool showVineInfo_ = false;
  bool showVineErrorInfo_ = false;
  bool requestRunning_ = false;
  std::vector<platform::reactive::Disposable> bindings_;
};
