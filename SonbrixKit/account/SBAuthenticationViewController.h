/*
 * Declares the table screen for signing up and signing in, with the birthday picker it hosts. The
 * table has the same ten sections in both modes, and rowsIn takes the mode to say how many rows a
 * section has. The screen is its own table data source, table delegate and text field delegate, so
 * rows, taps and typing all come back to this one object. Values live in the view model, while the
 * flags and subscriptions here belong to the screen alone.
 */
#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/TableView.h"

class SBAuthenticationViewModel;
class SBBirthdayPicker;
namespace platform::ui {
class PopTipView;
class SegmentedControl;
}  // namespace platform::ui

// The sign-up and sign-in screen that social actions present when they need a
// registered user: ten sections whose rows follow the mode, the fields bound to the
// view model, the birthday wheels, one e-mail typo suggestion per screen, and the
// action's errors as alerts. Main thread only.
class SBAuthenticationViewController : public SBBaseViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate,
                                       public platform::ui::TextFieldDelegate {
 public:
  // The numbering is the order of the sections down the table and the `section` argument of
  // rowsIn, so moving a name moves its rows on screen.
  enum Section {
    Header,
    Mode,
    Email,
    Password,
    Username,
    Birthday,
    TermsAgree,
    Action,
    ForgotPassword,
    TermsOfService
  };
  // Must equal the number of names in Section, since numberOfSections hands it straight to the
  // table: with a name added and this left at 10, the table would never ask for the last section.
  static constexpr int sectionCount = 10;

  static std::shared_ptr<SBAuthenticationViewController> create(std::shared_ptr<SBAuthenticationViewModel> viewModel);
  ~SBAuthenticationViewController() override;

  // `mode` is the view model's number, 0 for sign up and 1 for sign in. Being static, it can be
  // called without building a screen.
  static int rowsIn(int mode, int section);
  const std::shared_ptr<SBAuthenticationViewModel>& viewModel() const { return viewModel_; }
  platform::ui::TableView& tableView() const { return *table_; }
  SBBirthdayPicker& birthdayPicker() const { return *birthdayPicker_; }
  // The "Agree" tip now shown, if any.
  platform::ui::PopTipView* popTip() const { return popTip_.get(); }

  void didPressAgreeButton();
  // The password row's button: shows the password typed, or hides it again.
  void showPasswordClicked();
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void keyboardDidShow(const Notification& notification) override;
  void keyboardWillHide(const Notification& notification) override;
  void viewWillDisappear(bool animated) override;
  void keyboardWillShow(const Notification& notification) override;

  int numberOfSections(platform::ui::TableView&) override { return sectionCount; }
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;

  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, int position, int length,
                                       const QString& replacement) override;
  bool textFieldShouldEndEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;

 private:
  int mode() const;
  void bind();
  // Takes the same two arguments as SBBirthdayPicker::Closed. The picker reports its date even
  // when it is too recent, so `oldEnough` has to be looked at along with `picked`.
  void birthdayClosed(const QDate& picked, bool oldEnough);
  void showAgreeTip();
  void hideTip();
  void showAlert(const QString& title, const QString& message);
  std::shared_ptr<platform::ui::TableViewCell> fieldCell(platform::ui::TableView& table, int section);
  std::shared_ptr<platform::ui::TableViewCell> buttonCell(platform::ui::TableView& table, int section);
  std::shared_ptr<platform::ui::TableViewCell> termsAgreeCell(platform::ui::TableView& table);
  platform::ui::SegmentedControl& modeBar(platform::ui::TableViewCell& cell, double width);

  std::shared_ptr<SBAuthenticationViewModel> viewModel_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<SBBirthdayPicker> birthdayPicker_;
  std::shared_ptr<platform::ui::PopTipView> popTip_;
  bool didCheckEmail_ = false;
  bool actionEnabled_ = false;
  bool actionRunning_ = false;
  bool passwordShown_ = false;
  // Members are destroyed in reverse order, so these four go before the view model, table and
  // picker declared above them; keep them last.
  platform::reactive::ScopedDisposable modeChanges_;
  platform::reactive::ScopedDisposable enabled_;
  platform::reactive::ScopedDisposable executing_;
  platform::reactive::ScopedDisposable errors_;
};
