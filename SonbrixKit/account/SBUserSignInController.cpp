/*
 * Runs sign-up, sign-in and password reset as one table whose row counts follow the form's mode.
 * The form object holds the typed values and decides what a submit means; the controller passes
 * edits to it and reloads the table to show the outcome. A submit that needs the session blocks
 * touches and starts a request, and the shared completion lifts the block before it reports
 * success or shows the error. Cells are reused, so building a row also has to clear or overwrite
 * what the last use left behind.
 */
#include "SonbrixKit/account/SBUserSignInController.h"

#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/account/SBBirthdayPicker.h"
#include "SonbrixKit/account/SBKeyboardInset.h"
#include "SonbrixKit/account/SBUserSignInButtonCell.h"
#include "SonbrixKit/account/SBUserSignInTableHeaderView.h"
#include "SonbrixKit/account/SBUserSignInTermsAgreeCell.h"
#include "SonbrixKit/account/SBUserSignInTextFieldCell.h"
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBDevice.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBTask.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/InteractionBlock.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/Label.h"

#include <QLocale>

using namespace platform::ui;
using Form = SBUserSignInForm;
using platform::foundation::Error;

namespace {
const QString tabBarIdentifier = QStringLiteral("SBUserSignInTabBarIdentifier");
const QString birthdayIdentifier = QStringLiteral("SBSignInBirthdayCellID");
const QString birthdayNoteIdentifier = QStringLiteral("SBUserSignInBirthdaySubtitleCellID");
}  // namespace

// The controller has to be owned by a shared pointer, because completion() calls
// shared_from_this() to get its weak reference.
std::shared_ptr<SBUserSignInController> SBUserSignInController::create() {
  return std::make_shared<SBUserSignInController>();
}

SBUserSignInController::SBUserSignInController() {
  setTitle(sbAccountText("Sign In"));
  isFirstLoad = true;
  // The handler captures a plain this: a shared pointer held by the controller's own bar item
  // would form a cycle, and shared_from_this() cannot work yet inside the constructor.
  navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle(QStringLiteral("✕"), BarButtonItem::Style::Plain,
                                                                 [this](BarButtonItem&) { didPressCancelButton(); }));
}

SBUserSignInController::~SBUserSignInController() = default;

// Stores the values without touching the view. They are read once, in the first viewWillAppear, so
// a later call does not alter the header on screen.
void SBUserSignInController::setHeader(const QUrl& iconURL, const QString& title, const QString& subtitle) {
  headerIconURL_ = iconURL;
  headerTitle_ = title;
  headerSubtitle_ = subtitle;
}

void SBUserSignInController::loadView() {
  auto root = std::make_shared<View>(QRectF(0, 0, 320, 480));
  root->setBackgroundColor(sbFeedDarkBackgroundColor());
  table_ = std::make_shared<TableView>(root->bounds());
  table_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  table_->setBackgroundColor(Qt::transparent);
  table_->setSeparatorStyle(TableView::SeparatorStyle::None);
  // The mode bar and birthday rows are not registered here; cellForRow makes their cells itself
  // when the dequeue returns null.
  table_->registerCellClass<SBUserSignInTextFieldCell>();
  table_->registerCellClass<SBUserSignInTermsAgreeCell>();
  // Both button identifiers create the same class. The identifier handed to the constructor is
  // what makes the cell a submit button or a link.
  table_->registerCellClass(SBUserSignInButtonCell::submitIdentifier,
                            [](const QString& id) { return std::make_shared<SBUserSignInButtonCell>(id); });
  table_->registerCellClass(SBUserSignInButtonCell::linkIdentifier,
                            [](const QString& id) { return std::make_shared<SBUserSignInButtonCell>(id); });
  tableHeaderView_ = std::make_shared<SBUserSignInTableHeaderView>();
  table_->setTableHeaderView(tableHeaderView_);
  table_->setDelegate(this);
  table_->setDataSource(this);
  root->addSubview(table_);
  birthdayPicker_ = std::make_shared<SBBirthdayPicker>();
  // The callback's second argument is ignored, so the date goes to didSelectDate whichever way the
  // picker was closed.
  birthdayPicker_->setOnClosed([this](const QDate& picked, bool) { didSelectDate(picked); });
  // Added after the table, so the picker is drawn on top of it.
  root->addSubview(birthdayPicker_);
  setView(root);
}

// Keyboard registration happens on each appearance, to pair with viewWillDisappear. The rest runs
// once, so coming back from another screen keeps the typed values and the chosen mode.
void SBUserSignInController::viewWillAppear(bool) {
  registerForKeyboardNotifications();
  if (!isFirstLoad) return;
  const DeviceScreen screen = DeviceScreen::main();
  // Off the pad the shorter screen side is used, so the width is the same in both orientations: a
  // 667 by 375 screen gives 375 either way.
  tableHeaderView_->show(headerIconURL_, headerTitle_, headerSubtitle_,
                         screen.padIdiom ? 540 : std::min(screen.bounds.width(), screen.bounds.height()));
  table_->setTableHeaderView(tableHeaderView_);
  if (const auto session = SBSession::sharedInstance()) {
    const auto lastEmail = session->lastEmailUsed();
    if (lastEmail && !lastEmail->isEmpty()) {
      // The remembered email goes in as if pasted into an empty field, with the same text as
      // replacement and as result. Without one, the form stays in the mode it started in.
      form_.change(Form::EmailField, *lastEmail, *lastEmail);
      form_.setMode(Form::Mode::SignIn);
    }
  }
  table_->reloadData();
  isFirstLoad = false;
}

void SBUserSignInController::viewWillDisappear(bool) {
  // Editing ends while the keyboard notifications are still registered, so keyboardWillHide can
  // still take back the table's inset.
  if (currentTextField_) currentTextField_->resignFirstResponder();
  unRegisterForKeyboardNotifications();
}

// Section numbers are the form's constants and do not shift between modes; the mode changes how
// many rows a section has.
int SBUserSignInController::numberOfRows(TableView&, int section) { return Form::rowsIn(form_.mode(), section); }

// Among the sections built in cellForRow, Submit and BackLink have no case of their own and take
// the default of 60.
double SBUserSignInController::heightForRow(TableView&, const IndexPath& indexPath) {
  switch (indexPath.section) {
    case Form::ModeBar:
      return SBDevice::isNarrowScreenDevice() ? 36 : 45;
    case Form::EmailField:
    case Form::PasswordField:
    case Form::UsernameField:
      return SBDevice::isNarrowScreenDevice() ? 44 : 50;
    case Form::Birthday:
      // Row 0 shows the date and is as high as a text field; the row after it holds the small age
      // note.
      return indexPath.row == 0 ? (SBDevice::isNarrowScreenDevice() ? 44 : 50) : 36;
    case Form::TermsAgree:
    case Form::ForgotLink:
      return 40;
    case Form::TermsLink:
      return 36;
    default:
      return 60;
  }
}

std::shared_ptr<TableViewCell> SBUserSignInController::cellForRow(TableView& table, const IndexPath& indexPath) {
  const int section = indexPath.section;
  if (section == Form::EmailField || section == Form::PasswordField || section == Form::UsernameField) {
    auto cell = std::static_pointer_cast<SBUserSignInTextFieldCell>(
        table.dequeueReusableCell(SBUserSignInTextFieldCell::cellReuseIdentifier));
    TextField& field = cell->textField();
    // The field's delegate calls receive the field but no index path, so the tag carries the
    // section. The edit callbacks use it to tell the fields apart.
    field.setTag(section);
    field.setDelegate(this);
    const char* label = section == Form::EmailField      ? "Email"
                        : section == Form::PasswordField ? "Password"
                                                         : "Username";
    field.setPlaceholder(sbAccountText(label));
    field.setAccessibilityLabel(QString::fromUtf8(label));
    // The text is restored from the form, so a reload does not lose what was typed.
    field.setText(section == Form::EmailField      ? form_.email()
                  : section == Form::PasswordField ? form_.password()
                                                   : form_.username());
    const bool password = section == Form::PasswordField;
    const bool signUp = form_.mode() == Form::Mode::SignUp;
    cell->setShowsPasswordButton(password && signUp);
    // Outside sign-up the password is hidden whatever the flag says. In sign-up with
    // passwordHidden_ false, the test is true && (false || false), so the text is readable;
    // switching to sign-in makes !signUp true and hides it again.
    field.setSecureTextEntry(password && (!signUp || passwordHidden_));
    // A reused cell may already have its action. A second one would flip passwordHidden_ twice per
    // tap and leave it as it was.
    if (password && !cell->showPasswordButton().hasActions()) {
      cell->showPasswordButton().addAction(TouchUpInside, [this](Control&) { didSelectShowPassword(); });
    }
    cell->showPasswordButton().setSelected(passwordHidden_);
    return cell;
  }
  if (section == Form::Submit || section == Form::ForgotLink || section == Form::BackLink ||
      section == Form::TermsLink) {
    const bool submit = section == Form::Submit;
    auto cell = std::static_pointer_cast<SBUserSignInButtonCell>(table.dequeueReusableCell(
        submit ? SBUserSignInButtonCell::submitIdentifier : SBUserSignInButtonCell::linkIdentifier));
    Button& button = cell->button();
    button.setTag(section);
    button.setTitle(submit                        ? form_.submitTitle()
                    : section == Form::ForgotLink ? sbAccountText("Forgot Password?")
                    : section == Form::BackLink   ? sbAccountText("Back to Sign In")
                                                  : form_.termsLinkTitle());
    button.titleLabel().setFont(section == Form::TermsLink ? mediumSBFeedFontWithSize(12)
                                                           : mediumSBFeedFontWithSize(16));
    // A reused button still carries the action from its previous use. Without this, after two
    // reloads one press could submit more than once.
    button.removeAllActions();
    button.addAction(TouchUpInside, [this, submit](Control& sender) {
      if (submit) {
        didPressLoginButton();
      } else {
        // The section is read from the tag at the moment of the press, so one handler serves the
        // three kinds of link.
        didPressLinkButton(int(sender.tag()));
      }
    });
    return cell;
  }
  if (section == Form::TermsAgree) {
    auto cell = std::static_pointer_cast<SBUserSignInTermsAgreeCell>(
        table.dequeueReusableCell(SBUserSignInTermsAgreeCell::cellReuseIdentifier));
    cell->setAgreed(form_.didAgreeToTerms());
    cell->setOnAgreePressed([this] { didPressAgreeButton(); });
    // A tap on the terms text takes the same path as the separate terms link button.
    cell->setOnTermsTapped([this] { didPressLinkButton(Form::TermsLink); });
    return cell;
  }
  // Three identifiers keep the three layouts apart in the reuse pool, so a cell that holds the
  // mode bar does not come back as a birthday row.
  const QString& identifier = section == Form::ModeBar ? tabBarIdentifier
                              : indexPath.row == 0     ? birthdayIdentifier
                                                       : birthdayNoteIdentifier;
  auto cell = table.dequeueReusableCell(identifier);
  if (!cell) cell = std::make_shared<TableViewCell>(TableViewCell::Style::Subtitle, identifier);
  cell->setBackgroundColor(Qt::transparent);
  cell->contentView().setBackgroundColor(Qt::transparent);
  cell->setAccessoryView(nullptr);
  cell->textLabel().setTextColor(Qt::white);
  cell->textLabel().setFont(regularSBFeedFontWithSize(16));
  cell->detailTextLabel().setText({});
  cell->textLabel().setTextAlignment(TextAlignment::Left);
  if (section == Form::ModeBar) {
    cell->textLabel().setText({});
    // Set on each pass, because the mode can also change through the links, an alert or the
    // remembered email, not just through the bar.
    modeBar(*cell, table.bounds().width()).setSelectedSegmentIndex(int(form_.mode()));
  } else if (section == Form::Birthday && indexPath.row == 0) {
    const auto birthday = form_.birthday();
    cell->textLabel().setText(
        sbAccountText("Birthday") + QStringLiteral("    ") +
        (birthday ? QLocale().toString(*birthday, QLocale::ShortFormat) : sbAccountText("Select Date")));
  } else if (section == Form::Birthday) {
    cell->textLabel().setText(
        sbAccountText("Please verify your birthday, you must be at least sixteen years of age to use this service"));
    cell->textLabel().setFont(regularSBFeedFontWithSize(10));
    cell->textLabel().setNumberOfLines(2);
    cell->textLabel().setTextAlignment(TextAlignment::Center);
  }
  return cell;
}

// The mode row's bar, made the first time the row's cell shows it.
SegmentedControl& SBUserSignInController::modeBar(TableViewCell& cell, double width) {
  // A reused cell already contains its bar, and returning that one prevents a new bar from being
  // stacked on the old at each reload.
  for (const auto& view : cell.contentView().subviews()) {
    if (auto* bar = dynamic_cast<SegmentedControl*>(view.get())) return *bar;
  }
  auto bar = std::make_shared<SegmentedControl>(QStringList{sbAccountText("Sign Up"), sbAccountText("Sign In")});
  // Leaves 12 on each side: a table 320 wide gets a bar 296 wide.
  bar->setFrame({12, 6, width - 24, 32});
  bar->setTintColor(sbFeedRedColor());
  bar->setFont(mediumSBFeedFontWithSize(16));
  bar->addAction(ValueChanged, [this](Control& sender) {
    didPressLoginTypeButton(static_cast<SegmentedControl&>(sender).selectedSegmentIndex());
  });
  cell.contentView().addSubview(bar);
  return *bar;
}

// The date row is the one that reacts to selection. Editing ends before the picker opens, so the
// keyboard and the picker do not compete for the screen; keyboardWillShow handles the opposite
// order.
void SBUserSignInController::didSelectRow(TableView& table, const IndexPath& indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.section == Form::Birthday && indexPath.row == 0) {
    if (currentTextField_) currentTextField_->resignFirstResponder();
    birthdayPicker_->open(view().bounds());
  }
}

bool SBUserSignInController::textFieldShouldBeginEditing(TextField& field) {
  // A plain, non-owning pointer to the field being edited. Other handlers use it to put the
  // keyboard away.
  currentTextField_ = &field;
  return true;
}

bool SBUserSignInController::textFieldShouldChangeCharacters(TextField& field, int position, int length,
                                                             const QString& replacement) {
  // Builds the text as it would be after the edit, since the field still holds the old one. For
  // "anna@" with position 5, length 0 and replacement "x", the form is given "anna@x"; its answer
  // decides whether the field accepts the edit.
  QString newText = field.text();
  newText.replace(position, length, replacement);
  return form_.change(int(field.tag()), replacement, newText);
}

bool SBUserSignInController::textFieldShouldEndEditing(TextField& field) {
  // When focus moves straight from one field to another, the new field may already have been
  // recorded as current. The comparison keeps the old field from erasing it.
  if (currentTextField_ == &field) currentTextField_ = nullptr;
  if (field.tag() != Form::EmailField) return true;
  // The suggestion does not hold up the end of editing: the method returns true either way. NO
  // keeps the address as typed, while YES writes the suggestion to the form and reloads so that
  // the field shows it.
  if (const auto suggestion = form_.suggestionAtEndOfEmailEditing()) {
    auto alert = AlertController::make(sbAccountText("Email"),
                                       QStringLiteral("%1\n%2").arg(sbAccountText("Did you mean:"), *suggestion),
                                       AlertController::Style::Alert);
    alert->addAction(AlertAction::make(sbAccountText("NO"), AlertAction::Style::Cancel));
    alert->addAction(AlertAction::make(sbAccountText("YES"), AlertAction::Style::Default,
                                       [this, suggestion = *suggestion](AlertAction&) {
                                         form_.acceptSuggestion(suggestion);
                                         table_->reloadData();
                                       }));
    present(alert, true);
  }
  return true;
}

// The return key does the same as the submit button. The submit reads the form's values, which
// were updated with each edit, and not the field.
bool SBUserSignInController::textFieldShouldReturn(TextField& field) {
  field.resignFirstResponder();
  submit();
  return false;
}

void SBUserSignInController::keyboardWillShow(const Notification& notification) {
  SBBaseViewController::keyboardWillShow(notification);
  birthdayPicker_->close();
}

void SBUserSignInController::keyboardDidShow(const Notification& notification) {
  SBBaseViewController::keyboardDidShow(notification);
  SBKeyboardInset::keyboardDidShow(notification, view(), *table_);
}

void SBUserSignInController::keyboardWillHide(const Notification& notification) {
  SBBaseViewController::keyboardWillHide(notification);
  SBKeyboardInset::keyboardWillHide(*table_);
}

// The common path for a change of mode by the bar, the links or an alert. The picker closes even
// if the form reports no change, in which case there is nothing to reload.
void SBUserSignInController::setMode(Form::Mode mode) {
  birthdayPicker_->close();
  if (!form_.setMode(mode)) return;
  // The submit cell can be reused in the new mode, and building the row does not reset the
  // spinner, so it is stopped here.
  if (auto* cell = submitCell()) cell->setWorking(false);
  table_->reloadData();
}

// The index is cast directly to the mode, and cellForRow casts the other way. The titles in
// modeBar put Sign Up at 0 and Sign In at 1, so Form::Mode has to keep these numbers.
void SBUserSignInController::didPressLoginTypeButton(int segment) { setMode(Form::Mode(segment)); }

// Takes a section constant, either from a link button's tag or from the agree row. The terms link
// leaves the mode alone and does nothing when the controller has no parent.
void SBUserSignInController::didPressLinkButton(int section) {
  if (section == Form::ForgotLink) setMode(Form::Mode::Reset);
  if (section == Form::BackLink) setMode(Form::Mode::SignIn);
  // The page that embeds the form shows the terms.
  if (section == Form::TermsLink && parentViewController())
    parentViewController()->performSegue(QStringLiteral("showTerms"));
}

void SBUserSignInController::didPressAgreeButton() {
  form_.setDidAgreeToTerms(!form_.didAgreeToTerms());
  table_->reloadData();
}

// This flag belongs to the controller, not the form. The reload applies it through the
// secure-entry rule in cellForRow.
void SBUserSignInController::didSelectShowPassword() {
  passwordHidden_ = !passwordHidden_;
  table_->reloadData();
}

void SBUserSignInController::didPressCancelButton() {
  if (currentTextField_) currentTextField_->resignFirstResponder();
  didCancel();
}

// The current date is passed in, and the form decides whether the picked day is acceptable. The
// table reloads after a refusal too, so the date row shows what the form actually holds.
void SBUserSignInController::didSelectDate(const QDate& picked) {
  if (!form_.pickBirthday(picked, QDate::currentDate())) {
    showAlert(sbAccountText("Sign Up"), sbAccountText("You must be at least sixteen years of age to use this service"));
  }
  table_->reloadData();
}

void SBUserSignInController::didPressLoginButton() {
  if (currentTextField_) currentTextField_->resignFirstResponder();
  submit();
}

// The table may have no cell for the row, for instance when it is scrolled out of sight. The cast
// passes null through, so callers have to check the result.
SBUserSignInButtonCell* SBUserSignInController::submitCell() const {
  return dynamic_cast<SBUserSignInButtonCell*>(table_->cellForRow({Form::Submit, 0}));
}

// Has to run before completion(), which copies touchBlock_ into its callback. Called the other way
// round, the callback would hold the previous value instead of this request's block.
void SBUserSignInController::startRequest() {
  touchBlock_ = std::make_shared<InteractionBlock>();
  if (auto* cell = submitCell()) cell->setWorking(true);
}

// Touches come back and the spinner stops before anything else, whatever the outcome.
SBTask::Completion SBUserSignInController::completion(std::function<void(SBUserSignInController&)> success,
                                                      bool offerSignInOnConflict) {
  // Held weakly, so a running request does not keep a closed form alive.
  const auto weak =
      std::weak_ptr<SBUserSignInController>(std::static_pointer_cast<SBUserSignInController>(shared_from_this()));
  return [weak, success = std::move(success), offerSignInOnConflict, block = touchBlock_](
             const QVariant&, const std::optional<Error>& error) mutable {
    // The block has two owners, this capture and the member, and both must let go. If the
    // controller is already gone, its member went with it and this reset is enough. The lambda is
    // mutable because a captured copy could not be reset otherwise.
    block.reset();
    const auto self = weak.lock();
    if (!self) return;
    self->touchBlock_.reset();
    if (auto* cell = self->submitCell()) cell->setWorking(false);
    if (!error) {
      success(*self);
      return;
    }
    // Both domain and code are compared, since the same number can mean something else in another
    // domain. On a match, pressing OK in the error alert moves the form to sign-in.
    const bool conflict =
        offerSignInOnConflict && error->domain == SBError::shared().domain() && error->code == SBError::conflictCode;
    self->showAlert(sbAccountText("Error"), error->description(), [weak, conflict] {
      if (const auto self = weak.lock(); self && conflict) self->setMode(Form::Mode::SignIn);
    });
  };
}

// Reached from the submit button and from the return key. Without a session nothing happens;
// otherwise the form chooses the branch.
void SBUserSignInController::submit() {
  const auto session = SBSession::sharedInstance();
  if (!session) return;
  switch (form_.submission()) {
    case Form::Submission::None:
      return;
    // No request has started at this point, so there is no touch block or spinner to undo.
    case Form::Submission::AskToAgree:
      showAlert(sbAccountText("Terms of Service"), sbAccountText("Agree"));
      return;
    case Form::Submission::Register:
      startRequest();
      // The trailing true makes registration the one request here whose conflict error leads to
      // sign-in.
      request_ = session->registerWithEmail(form_.email(), form_.password(), form_.username(), form_.birthday(),
                                            completion(
                                                [](SBUserSignInController& self) {
                                                  QXAAnalytics::trackEvent(QStringLiteral("FEEDPROFILESIGNIN"));
                                                  if (self.signInDelegate_)
                                                    self.signInDelegate_->signInControllerDidCompleteSignUp(self);
                                                },
                                                true));
      return;
    case Form::Submission::SignIn:
      startRequest();
      request_ = session->loginWithEmail(form_.email(), form_.password(), completion([](SBUserSignInController& self) {
                                           // Observers are notified before the delegate is told,
                                           // with the controller as the sender.
                                           platform::foundation::NotificationCenter::defaultCenter().post(
                                               didRequestLoginNotification, &self);
                                           if (self.signInDelegate_)
                                             self.signInDelegate_->signInControllerDidCompleteSignIn(self);
                                         }));
      return;
    case Form::Submission::Reset:
      startRequest();
      request_ = session->forgotPasswordForEmail(
          form_.email(), completion([](SBUserSignInController& self) {
            // The success callback gets a plain reference, but OK is pressed some time later. A
            // fresh weak pointer lets that handler find out whether the controller still exists.
            const auto weak = std::weak_ptr<SBUserSignInController>(
                std::static_pointer_cast<SBUserSignInController>(self.shared_from_this()));
            self.showAlert(sbAccountText("Password Reset"),
                           sbAccountText("Please check your email and follow the instructions to reset your password"),
                           [weak] {
                             if (const auto self = weak.lock()) self->setMode(Form::Mode::SignIn);
                           });
          }));
      return;
  }
}

// The ok function may be empty, as for alerts that just inform. It is tested before the call
// because calling an empty std::function throws.
void SBUserSignInController::showAlert(const QString& title, const QString& message, std::function<void()> ok) {
  auto alert = AlertController::make(title, message, AlertController::Style::Alert);
  alert->addAction(AlertAction::make(sbAccountText("OK"), AlertAction::Style::Default, [ok](AlertAction&) {
    if (ok) ok();
  }));
  present(alert, true);
}
