#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/TableView.h"

class SBForgotPasswordViewModel;
namespace platform::ui {
class InteractionBlock;
}

// The password-reset screen: the address and a "Send" button that is usable while
// the address is acceptable. A sent request is confirmed in an alert whose "OK"
// closes the flow; an error is shown and the screen stays. While the request runs
// the application takes no touches. Main thread only.
class SBUserProfileForgotViewController : public SBBaseViewController,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate,
                                          public platform::ui::TextFieldDelegate {
 public:
  enum Section { EmailSection, SendSection, SectionCount };

  static std::shared_ptr<SBUserProfileForgotViewController> create(
      std::shared_ptr<SBForgotPasswordViewModel> viewModel);
  ~SBUserProfileForgotViewController() override;

  const std::shared_ptr<SBForgotPasswordViewModel>& viewModel() const { return viewModel_; }
  void didPressSend();

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void keyboardDidShow(const Notification& notification) override;
  void keyboardWillHide(const Notification& notification) override;
  void viewWillDisappear(bool animated) override;

  int numberOfSections(platform::ui::TableView&) override { return SectionCount; }
  int numberOfRows(platform::ui::TableView&, int) override { return 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;

  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, int position, int length,
                                       const QString& replacement) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;

 private:
  void bindCommand();

  std::shared_ptr<SBForgotPasswordViewModel> viewModel_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::InteractionBlock> touchBlock_;
  bool sendEnabled_ = false;
  platform::reactive::ScopedDisposable enabled_;
  platform::reactive::ScopedDisposable executing_;
  platform::reactive::ScopedDisposable results_;
  platform::reactive::ScopedDisposable errors_;
};
