#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/TableView.h"

class SBTask;
class SBUserProfileLoginHeaderView;
class SBViewManager;
namespace platform::ui {
class InteractionBlock;
}

// The sign-up and sign-in form that the login dialog presents before a share: e-mail,
// password and (signing up) a user name, with links to the password reset and the
// terms. It finishes with the session's user, or with the user-cancelled error when
// closed. While a request runs the application takes no touches; they come back
// however the request ends, also when the form goes away meanwhile. Main thread only.
class SBUserProfileLoginViewController : public SBBaseViewController,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate,
                                         public platform::ui::TextFieldDelegate {
 public:
  enum Section { ModeSwitch, Email, Password, Username, Submit, Forgot, Terms, SectionCount };
  enum LoginType { SignUp = 0, SignIn = 1 };
  static constexpr int usernameLimit = 32;

  static std::shared_ptr<SBUserProfileLoginViewController> create();
  SBUserProfileLoginViewController();
  ~SBUserProfileLoginViewController() override;

  int currentLoginType() const { return loginType_; }
  const QString& userEmailString() const { return email_; }
  const QString& userNameString() const { return username_; }
  bool passwordShown() const;
  static bool rowShown(int loginType, int section);
  SBUserProfileLoginHeaderView& tableHeaderView() const { return *tableHeaderView_; }
  platform::ui::TableView& tableView() const { return *table_; }

  void didPressLoginTypeButton(int segment);
  void didSelectShowPassword();
  void didPressLoginButton();
  void didPressCancelButton();
  void didPressForgotButton();
  void didPressTermsButton();

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void keyboardDidShow(const Notification& notification) override;
  void keyboardWillHide(const Notification& notification) override;
  void viewWillDisappear(bool animated) override;

  int numberOfSections(platform::ui::TableView&) override { return SectionCount; }
  int numberOfRows(platform::ui::TableView&, int section) override { return rowShown(loginType_, section) ? 1 : 0; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) override;

  bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
  bool textFieldShouldChangeCharacters(platform::ui::TextField& field, int position, int length,
                                       const QString& replacement) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;

 private:
  void endEditing();
  void handleLoginTypeChange();
  void handleUserLogin();
  void startAnimatingForRequest(bool start);
  // Touches come back and the spinner stops first, whatever the outcome.
  std::function<void(const QVariant&, const std::optional<platform::foundation::Error>&)> completion(bool signUp);
  void finishSignIn();
  void finishSignUp();
  void showError(const platform::foundation::Error& error, bool offerSignIn);
  std::shared_ptr<SBViewManager> ownViewManager();

  int loginType_ = SignUp;
  QString email_;
  QString password_;
  QString username_;
  // Selected: the new password is masked, as it is until the person asks to see it.
  bool passwordButtonSelected_ = true;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<SBUserProfileLoginHeaderView> tableHeaderView_;
  platform::ui::TextField* currentTextField_ = nullptr;
  std::shared_ptr<SBTask> request_;
  std::shared_ptr<platform::ui::InteractionBlock> touchBlock_;
  std::shared_ptr<SBViewManager> viewManager_;
};
