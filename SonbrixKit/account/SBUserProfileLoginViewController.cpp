/*
 * Runs an account form as a table with one section per control, and turns what is typed into a
 * session request. Edits are copied into email_, password_ and username_ as they happen, and the
 * rows are filled from these members, so a reload loses no text. Submitting goes through
 * handleUserLogin, which blocks touches, starts the request and hands it a completion; that leads
 * to finishSignIn, finishSignUp or showError. touchBlock_ also serves as the sign that a request
 * is running. The reset and terms screens are pushed through one lazily made view manager.
 */
#include "SonbrixKit/account/SBUserProfileLoginViewController.h"

#include "SonbrixKit/account/SBAccountFormTable.h"
#include "SonbrixKit/account/SBAccountLinks.h"
#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBForgotPasswordViewModel.h"
#include "SonbrixKit/account/SBKeyboardInset.h"
#include "SonbrixKit/account/SBProfileCreation.h"
#include "SonbrixKit/account/SBUserProfileLoginHeaderView.h"
#include "SonbrixKit/account/SBUserSignInButtonCell.h"
#include "SonbrixKit/account/SBUserSignInController.h"
#include "SonbrixKit/account/SBUserSignInTextFieldCell.h"
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBDevice.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBTask.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/social/screens/SBWebContentModel.h"
#include "SonbrixKit/social/screens/SBWebContentViewModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/InteractionBlock.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/views/Label.h"

#include <QLocale>

using namespace platform::ui;
using platform::foundation::Error;

namespace {
const QString modeIdentifier = QStringLiteral("SBUserLoginTypeCellIdentifier");

// The reuse identifier of each section's row but the mode switch's.
const QString& profileLoginRowIdentifier(int section) {
  // The entries follow the order of the Section enum, since the section number is the index. A new
  // section needs its entry at the same place, and the argument must lie in 0 to SectionCount - 1,
  // as it is not checked here.
  static const QString identifiers[SBUserProfileLoginViewController::SectionCount] = {
      modeIdentifier,
      QStringLiteral("SBUserEnterEmailCellIdentifier"),
      QStringLiteral("SBUserEnterPasswordCellIdentifier"),
      QStringLiteral("SBUserEnterUserNameCellIdentifier"),
      QStringLiteral("SBUserLoginButtonCellIdentifier"),
      QStringLiteral("SBUserForgotButtonCellIdentifier"),
      QStringLiteral("SBUserTermsButtonCellIdentifier"),
  };
  return identifiers[section];
}

}  // namespace

// The form has to be owned by a shared_ptr, because completion, finishSignUp and showError call
// shared_from_this.
std::shared_ptr<SBUserProfileLoginViewController> SBUserProfileLoginViewController::create() {
  return std::make_shared<SBUserProfileLoginViewController>();
}

SBUserProfileLoginViewController::SBUserProfileLoginViewController() {
  setTitle(sbAccountText("Sign In"));
  navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle(QStringLiteral("✕"), BarButtonItem::Style::Plain,
                                                                 [this](BarButtonItem&) { didPressCancelButton(); }));
  navigationItem().leftBarButtonItem()->setAccessibilityLabel(sbAccountText("Close Menu"));
}

SBUserProfileLoginViewController::~SBUserProfileLoginViewController() = default;

// Sections keep their numbers in both modes and a hidden one merely has no row, so Section values
// can serve as indexes and field tags. Signing in, Username has 0 rows and Forgot 1; signing up it
// is the other way round. A number outside the enum gives false.
bool SBUserProfileLoginViewController::rowShown(int loginType, int section) {
  if (section == Username) return loginType == SignUp;
  if (section == Forgot) return loginType == SignIn;
  return section >= 0 && section < SectionCount;
}

// The password can be readable only while signing up. The flag survives a change of mode, but
// signing in masks the field whatever its value.
bool SBUserProfileLoginViewController::passwordShown() const {
  return loginType_ == SignUp && !passwordButtonSelected_;
}

void SBUserProfileLoginViewController::loadView() {
  auto root = std::make_shared<View>(QRectF(0, 0, 320, 480));
  root->setBackgroundColor(Qt::white);
  // The three groups are the text fields, the submit button and the two link buttons. cellForRow
  // casts the dequeued cells without a check, so the groups must keep matching the cell types it
  // expects. The mode switch is absent because its cell is never dequeued.
  table_ = sbAccountFormTable(root->bounds(), {{profileLoginRowIdentifier(Email), profileLoginRowIdentifier(Password),
                                                profileLoginRowIdentifier(Username)},
                                               profileLoginRowIdentifier(Submit),
                                               {profileLoginRowIdentifier(Forgot), profileLoginRowIdentifier(Terms)}});
  tableHeaderView_ = std::make_shared<SBUserProfileLoginHeaderView>();
  table_->setTableHeaderView(tableHeaderView_);
  table_->setDelegate(this);
  table_->setDataSource(this);
  root->addSubview(table_);
  setView(root);
}

// Runs on each appearance, also on the return from a pushed screen, and pairs its keyboard
// registration with the removal in viewWillDisappear. The colour and font set here replace those
// from the header's constructor, and the new text needs a new layout because the label's height
// depends on it.
void SBUserProfileLoginViewController::viewWillAppear(bool) {
  registerForKeyboardNotifications();
  Label& info = tableHeaderView_->infoTextLabel();
  info.setText(sbAccountText("Sign into Vocalyne to save, re-edit your projects, and connect with other musicians"));
  info.setTextColor(sbFeedLightTextColor());
  info.setFont(regularSBFeedFontWithSize(14));
  tableHeaderView_->setNeedsLayout();
}

void SBUserProfileLoginViewController::viewWillDisappear(bool) {
  // Editing ends while the keyboard registration still stands, so that a hide notification sent
  // during this call can still reach keyboardWillHide and undo the inset.
  endEditing();
  unRegisterForKeyboardNotifications();
}

// cellForRow also uses this to size the mode bar: a row of 45 gives a bar 33 high, and the narrow
// screen's 36 gives 24. Submit and Terms take the default of 60.
double SBUserProfileLoginViewController::heightForRow(TableView&, const IndexPath& indexPath) {
  switch (indexPath.section) {
    case ModeSwitch:
      return SBDevice::isNarrowScreenDevice() ? 36 : 45;
    case Email:
    case Password:
    case Username:
      return SBDevice::isNarrowScreenDevice() ? 44 : 50;
    case Forgot:
      return 40;
    default:
      return 60;
  }
}

std::shared_ptr<TableViewCell> SBUserProfileLoginViewController::cellForRow(TableView& table,
                                                                            const IndexPath& indexPath) {
  const int section = indexPath.section;
  if (section == Email || section == Password || section == Username) {
    auto cell = std::static_pointer_cast<SBUserSignInTextFieldCell>(
        table.dequeueReusableCell(profileLoginRowIdentifier(section)));
    cell->setOnWhite(true);
    TextField& field = cell->textField();
    // The tag tells textFieldShouldChangeCharacters which member the edit belongs to.
    field.setTag(section);
    field.setDelegate(this);
    const char* label = section == Email ? "Email" : section == Password ? "Password" : "Username";
    field.setPlaceholder(sbAccountText(label));
    field.setAccessibilityLabel(sbAccountText(label));
    field.setText(section == Email ? email_ : section == Password ? password_ : username_);
    const bool password = section == Password;
    field.setSecureTextEntry(password && !passwordShown());
    cell->setShowsPasswordButton(password && loginType_ == SignUp);
    cell->showPasswordButton().setSelected(passwordButtonSelected_);
    // A reused cell still has its action. Adding a second one would flip the flag twice on one tap
    // and leave the password as it was.
    if (password && !cell->showPasswordButton().hasActions())
      cell->showPasswordButton().addAction(TouchUpInside, [this](Control&) { didSelectShowPassword(); });
    return cell;
  }
  if (section == Submit || section == Forgot || section == Terms) {
    const bool submit = section == Submit;
    auto cell =
        std::static_pointer_cast<SBUserSignInButtonCell>(table.dequeueReusableCell(profileLoginRowIdentifier(section)));
    Button& button = cell->button();
    button.setTitle(submit              ? sbAccountText(loginType_ == SignIn ? "Sign In" : "Sign Up")
                    : section == Forgot ? sbAccountText("Forgot Password?")
                                        : sbAccountText("Terms of Service"));
    // Only the two links get a colour and font here; the submit button keeps the look its cell
    // gives it.
    if (!submit) {
      button.setTitleColor(sbFeedDarkTextColor());
      button.titleLabel().setFont(mediumSBFeedFontWithSize(section == Terms ? 12 : 16));
    }
    // The row may be set up many times, so earlier actions go first; otherwise one tap would run
    // the handler several times.
    button.removeAllActions();
    button.addAction(TouchUpInside, [this, section](Control&) {
      if (section == Submit) didPressLoginButton();
      if (section == Forgot) didPressForgotButton();
      if (section == Terms) didPressTermsButton();
    });
    // A row made or refilled during a request shows the spinner again, since
    // startAnimatingForRequest reaches only a cell that exists at that moment.
    if (submit) cell->setWorking(touchBlock_ != nullptr);
    return cell;
  }
  // The mode bar's row is made anew so that its bar never shows up in a reused row.
  auto cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, modeIdentifier);
  cell->setBackgroundColor(Qt::white);
  // The titles follow the LoginType values, 0 for SignUp and 1 for SignIn, so a segment index and
  // loginType_ can stand for each other.
  auto bar = std::make_shared<SegmentedControl>(
      QStringList{sbAccountText("Sign Up"), QLocale().toUpper(sbAccountText("Sign In"))});
  bar->setFrame({12, 6, table.bounds().width() - 24, heightForRow(table, indexPath) - 12});
  bar->setTintColor(sbFeedRedColor());
  bar->setFont(mediumSBFeedFontWithSize(14));
  bar->setSelectedSegmentIndex(loginType_);
  bar->addAction(ValueChanged, [this](Control& sender) {
    didPressLoginTypeButton(static_cast<SegmentedControl&>(sender).selectedSegmentIndex());
  });
  cell->contentView().addSubview(bar);
  return cell;
}

void SBUserProfileLoginViewController::didSelectRow(TableView& table, const IndexPath& indexPath) {
  table.deselectRow(indexPath, true);
}

bool SBUserProfileLoginViewController::textFieldShouldBeginEditing(TextField& field) {
  currentTextField_ = &field;
  return true;
}

// Works out the text as it will be after the edit, stores it and lets the field make the same
// change. Replacing 1 character at position 1 of "abc" with "xy" stores "axyc". A user name that
// would pass 32 is refused whole: pasting 3 characters after 30 changes neither the field nor
// username_.
bool SBUserProfileLoginViewController::textFieldShouldChangeCharacters(TextField& field, int position, int length,
                                                                       const QString& replacement) {
  QString text = field.text();
  text.replace(position, length, replacement);
  switch (field.tag()) {
    case Username:
      if (text.size() > usernameLimit) return false;
      username_ = text;
      return true;
    case Email:
      email_ = text;
      return true;
    case Password:
      password_ = text;
      return true;
    default:
      return true;
  }
}

// Return submits from whichever field has the focus. If a needed value is still empty,
// handleUserLogin does nothing and the key merely closes the keyboard.
bool SBUserProfileLoginViewController::textFieldShouldReturn(TextField& field) {
  field.resignFirstResponder();
  handleUserLogin();
  return false;
}

void SBUserProfileLoginViewController::endEditing() {
  if (currentTextField_) currentTextField_->resignFirstResponder();
  currentTextField_ = nullptr;
}

// Any index other than 1 selects sign-up, a negative one included. The conflict alert in showError
// calls this too, so the change of mode takes the same path as a tap on the bar.
void SBUserProfileLoginViewController::didPressLoginTypeButton(int segment) {
  loginType_ = segment == SignIn ? SignIn : SignUp;
  handleLoginTypeChange();
}

void SBUserProfileLoginViewController::handleLoginTypeChange() {
  // The pointer refers to a field inside a cell, and the reload may replace or reuse that cell, so
  // it is dropped first.
  currentTextField_ = nullptr;
  table_->reloadData();
}

void SBUserProfileLoginViewController::didSelectShowPassword() {
  passwordButtonSelected_ = !passwordButtonSelected_;
  table_->reloadData();
}

void SBUserProfileLoginViewController::didPressLoginButton() {
  endEditing();
  handleUserLogin();
}

void SBUserProfileLoginViewController::didPressCancelButton() {
  endEditing();
  didCancel();
}

// Touches are blocked for as long as an InteractionBlock is alive, so holding or releasing the
// pointer is the switch. The submit cell may not exist at the moment; then the cast gives null and
// cellForRow sets the spinner later.
void SBUserProfileLoginViewController::startAnimatingForRequest(bool start) {
  touchBlock_ = start ? std::make_shared<InteractionBlock>() : nullptr;
  if (auto* cell = dynamic_cast<SBUserSignInButtonCell*>(table_->cellForRow({Submit, 0}))) cell->setWorking(start);
}

void SBUserProfileLoginViewController::handleUserLogin() {
  const auto session = SBSession::sharedInstance();
  // The touchBlock_ test stops a second request, which the Return key could otherwise start
  // without a touch. Empty fields end the attempt silently, with no alert.
  if (!session || touchBlock_ || email_.isEmpty() || password_.isEmpty()) return;
  if (loginType_ == SignIn) {
    // This must come before completion() is called, because the completion copies touchBlock_ when
    // it is made; in the other order it would hold no block.
    startAnimatingForRequest(true);
    request_ = session->loginWithEmail(email_, password_, completion(false));
    return;
  }
  if (username_.isEmpty()) return;
  startAnimatingForRequest(true);
  request_ = session->registerWithEmail(email_, password_, username_, std::nullopt, completion(true));
}

// The returned function holds the form weakly, so a pending request does not keep it alive, but
// shares ownership of the block, so touches stay off even if the form goes away meanwhile. The
// lambda is mutable because it gives up its share when called; the form's own share goes in
// startAnimatingForRequest(false). The request's value is ignored, as the user is read from the
// session.
SBTask::Completion SBUserProfileLoginViewController::completion(bool signUp) {
  const auto weak = std::weak_ptr<SBUserProfileLoginViewController>(
      std::static_pointer_cast<SBUserProfileLoginViewController>(shared_from_this()));
  return [weak, signUp, block = touchBlock_](const QVariant&, const std::optional<Error>& error) mutable {
    block.reset();
    const auto self = weak.lock();
    if (!self) return;
    self->startAnimatingForRequest(false);
    if (error) {
      self->showError(*error, signUp);
    } else if (signUp) {
      self->finishSignUp();
    } else {
      self->finishSignIn();
    }
  };
}

namespace {
// Reads the user at the moment of finishing; if the session is gone by then, the result is an
// empty QVariant.
QVariant signedInUser() {
  const auto session = SBSession::sharedInstance();
  return session ? QVariant::fromValue(session->user()) : QVariant();
}
}  // namespace

void SBUserProfileLoginViewController::finishSignIn() {
  // Observers hear of the sign-in before the form finishes. After a sign-up the order is reversed:
  // result first, then notification.
  platform::foundation::NotificationCenter::defaultCenter().post(SBUserSignInController::didRequestLoginNotification,
                                                                 this);
  didFinishWithResult(signedInUser());
}

// The new account first completes its profile when the profile screen is there.
void SBUserProfileLoginViewController::finishSignUp() {
  QXAAnalytics::trackEvent(QStringLiteral("FEEDPROFILESIGNIN"));
  const auto weak = std::weak_ptr<SBUserProfileLoginViewController>(
      std::static_pointer_cast<SBUserProfileLoginViewController>(shared_from_this()));
  // The profile screen receives this callback, so it refers to the form weakly. The locked pointer
  // keeps the form alive through both steps, even if finishing makes its owner let go of it.
  const auto finish = [weak] {
    const auto self = weak.lock();
    if (!self) return;
    self->didFinishWithResult(signedInUser());
    platform::foundation::NotificationCenter::defaultCenter().post(SBUserSignInController::didRequestLoginNotification,
                                                                   self.get());
  };
  auto profile = SBProfileCreation::make(finish);
  // With no profile screen, or no navigation stack to push it on, the form finishes at once.
  // Otherwise the result waits until finish is called.
  if (profile && navigationController()) {
    navigationController()->pushViewController(std::move(profile), true);
  } else {
    finish();
  }
}

void SBUserProfileLoginViewController::showError(const Error& error, bool offerSignIn) {
  // Codes have meaning only within their domain, so both are compared. When a sign-up fails this
  // way, OK switches the form to sign-in with the typed address and password still in place; after
  // other errors, or a failed sign-in, OK just closes the alert.
  const bool conflict =
      offerSignIn && error.domain == SBError::shared().domain() && error.code == SBError::conflictCode;
  auto alert = AlertController::make(sbAccountText("Error"), error.description(), AlertController::Style::Alert);
  const auto weak = std::weak_ptr<SBUserProfileLoginViewController>(
      std::static_pointer_cast<SBUserProfileLoginViewController>(shared_from_this()));
  alert->addAction(AlertAction::make(sbAccountText("OK"), AlertAction::Style::Default, [weak, conflict](AlertAction&) {
    if (const auto self = weak.lock(); self && conflict) self->didPressLoginTypeButton(SignIn);
  }));
  present(alert, true);
}

// A view manager over this form's own navigation stack, so the screens it pushes
// through view models land above the form.
std::shared_ptr<SBViewManager> SBUserProfileLoginViewController::ownViewManager() {
  // Made on first use and then kept. Without a navigation controller the result is null and the
  // next call tries again, so callers must test it.
  if (!viewManager_ && navigationController()) {
    viewManager_ = std::make_shared<SBViewManager>(
        std::static_pointer_cast<NavigationController>(navigationController()->shared_from_this()), false);
  }
  return viewManager_;
}

// The reset screen starts with the address typed here; its done returns to this form,
// where the user signs in with the new password.
void SBUserProfileLoginViewController::didPressForgotButton() {
  endEditing();
  const auto session = SBSession::sharedInstance();
  const auto manager = ownViewManager();
  if (!session || !manager) return;
  // The reset screen gets a model of its own, so changes to the address there do not come back
  // into email_.
  auto fields = std::make_shared<SBAuthenticationModel>(SBSessionModel::create(session->registry()));
  fields->email().setValue(email_);
  auto reset = std::make_shared<SBForgotPasswordViewModel>(std::move(fields), manager);
  // The command belongs to a view model that is handed to the manager; a strong pointer in it
  // could make the two keep each other alive.
  const std::weak_ptr<SBViewManager> weakManager = manager;
  reset->setDoneCommand(platform::reactive::Command([weakManager](const QVariant&) {
    if (const auto manager = weakManager.lock()) manager->pop();
    return platform::reactive::Signal::empty();
  }));
  manager->pushViewModel(std::move(reset));
}

void SBUserProfileLoginViewController::didPressTermsButton() {
  const auto session = SBSession::sharedInstance();
  const auto manager = ownViewManager();
  // Without a session or a navigation stack the tap has no effect.
  if (!session || !manager) return;
  auto page = std::make_shared<SBWebContentViewModel>(
      std::make_shared<SBWebContentModel>(SBAccountLinks::termsOfService().toString(),
                                          sbAccountText("Terms of Service"),
                                          SBSessionModel::create(session->registry())),
      manager);
  page->setTitle(sbAccountText("Terms of Service"));
  page->setHideCloseButton(true);
  manager->pushViewModel(std::move(page));
}

void SBUserProfileLoginViewController::keyboardDidShow(const Notification& notification) {
  SBBaseViewController::keyboardDidShow(notification);
  // The inset works on this form's table and is taken back in keyboardWillHide; both overrides let
  // the base class act first.
  SBKeyboardInset::keyboardDidShow(notification, view(), *table_);
}

void SBUserProfileLoginViewController::keyboardWillHide(const Notification& notification) {
  SBBaseViewController::keyboardWillHide(notification);
  SBKeyboardInset::keyboardWillHide(*table_);
}
