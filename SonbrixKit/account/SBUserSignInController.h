/*
 * Puts a table in front of an SBUserSignInForm. The form holds the values and decides what each
 * mode shows; the controller supplies cells, receives the table's and text fields' callbacks, and
 * owns the running request. Section indexes are the form's Section enumerators, so table callbacks
 * and form calls speak of the same row groups. Outside code reads the form through a const
 * reference and hears of a finished sign-in or sign-up through the delegate.
 */
#pragma once

#include "SonbrixKit/account/SBUserSignInForm.h"
#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/TableView.h"

#include <QUrl>

// Forward declarations are enough, as the header only names these types in pointers and
// references; a source that calls into them includes their headers.
class SBBirthdayPicker;
class SBTask;
class SBUserSignInController;
class SBUserSignInButtonCell;
class SBUserSignInTableHeaderView;
namespace platform::ui {
class InteractionBlock;
class Label;
class SegmentedControl;
}  // namespace platform::ui

// Both callbacks have empty bodies, so an implementer overrides just the one it cares about.
class SBUserSignInControllerDelegate {
 public:
  virtual ~SBUserSignInControllerDelegate() = default;
  virtual void signInControllerDidCompleteSignIn(SBUserSignInController&) {}
  virtual void signInControllerDidCompleteSignUp(SBUserSignInController&) {}
};

// The sign-up, sign-in and password-reset form: one table whose rows follow the
// mode, the session's account operations, and the service's errors as alerts.
// While a request runs the application takes no touches; they come back however
// the request ends, also when the form goes away meanwhile. Main thread only.
class SBUserSignInController : public SBBaseViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public platform::ui::TextFieldDelegate {
 public:
  static inline const QString didRequestLoginNotification =
      QStringLiteral("com.sonbrix.sbuserdidrequestloginnotification");

  static std::shared_ptr<SBUserSignInController> create();
  SBUserSignInController();
  ~SBUserSignInController() override;

  // Static, so another form can check an address without building this controller; an empty
  // optional means there is nothing to suggest.
  static std::optional<QString> checkEmailRegistration(const QString& email) {
    return SBUserSignInForm::checkEmailRegistration(email);
  }

  void setHeader(const QUrl& iconURL, const QString& title, const QString& subtitle);
  // The pointer is kept without ownership: the delegate must outlive the controller or be replaced
  // with nullptr before it goes.
  void setSignInDelegate(SBUserSignInControllerDelegate* delegate) { signInDelegate_ = delegate; }
  const SBUserSignInForm& form() const { return form_; }
  // Dereferences the shared pointer unchecked, so the table must exist before this is called.
  platform::ui::TableView& loginTableView() const { return *table_; }
  SBUserSignInTableHeaderView& tableHeaderView() const { return *tableHeaderView_; }

  void didPressLoginTypeButton(int segment);
  void didPressLinkButton(int section);
  void didPressAgreeButton();
  void didSelectShowPassword();
  void didPressLoginButton();
  void didPressCancelButton();
  // The birthday wheels closed on the date picked.
  void didSelectDate(const QDate& picked);
  SBBirthdayPicker& birthdayPicker() const { return *birthdayPicker_; }

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void keyboardWillShow(const Notification& notification) override;
  void keyboardDidShow(const Notification& notification) override;
  void keyboardWillHide(const Notification& notification) override;

  // The count is the same in each mode. A section the mode doesn't use has zero rows instead of
  // being removed, so indexes keep matching the enumerators: in Reset, PasswordField (2) is empty
  // and Submit is still 6.
  int numberOfSections(platform::ui::TableView&) override { return SBUserSignInForm::SectionCount; }
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;

  bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, int position, int length,
                                       const QString& replacement) override;
  bool textFieldShouldEndEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;

 private:
  void setMode(SBUserSignInForm::Mode mode);
  void submit();
  void startRequest();
  // Builds the two-argument handler a request reports to, a value and an optional error. `success`
  // is handed the controller as an argument, so callers needn't capture `this` in it.
  std::function<void(const QVariant&, const std::optional<platform::foundation::Error>&)> completion(
      std::function<void(SBUserSignInController&)> success, bool offerSignInOnConflict = false);
  void showAlert(const QString& title, const QString& message, std::function<void()> ok = {});
  SBUserSignInButtonCell* submitCell() const;
  platform::ui::SegmentedControl& modeBar(platform::ui::TableViewCell& cell, double width);

  // Held by value, so what was typed lives exactly as long as the controller, whatever happens to
  // the cells.
  SBUserSignInForm form_;
  SBUserSignInControllerDelegate* signInDelegate_ = nullptr;
  QUrl headerIconURL_;
  QString headerTitle_;
  QString headerSubtitle_;
  // A new password is masked until the person asks to see it.
  bool passwordHidden_ = true;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<SBBirthdayPicker> birthdayPicker_;
  std::shared_ptr<SBUserSignInTableHeaderView> tableHeaderView_;
  // A borrowed pointer, null at first. The cells hold their fields in shared pointers, so this one
  // must not be followed once its cell is gone.
  platform::ui::TextField* currentTextField_ = nullptr;
  std::shared_ptr<SBTask> request_;
  // Held while a request runs; its release gives touches back.
  std::shared_ptr<platform::ui::InteractionBlock> touchBlock_;
};
