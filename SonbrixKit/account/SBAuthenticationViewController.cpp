/*
 * Runs the sign-up and sign-in form as one table whose sections stay fixed while their row counts
 * follow the mode. Edits go straight into the authentication model, and cells are filled from it
 * again at each reload, so the model and not the cells holds the form's state. The action command
 * reports back through subscriptions that update the button's cell if it is there and keep the
 * values for cells made later. The subscriptions are set up at the end of loadView, because their
 * handlers use the table and the birthday picker.
 */
#include "SonbrixKit/account/SBAuthenticationViewController.h"

#include "SonbrixKit/account/SBAccountFormTable.h"
#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBAuthenticationViewModel.h"
#include "SonbrixKit/account/SBBirthdayPicker.h"
#include "SonbrixKit/account/SBKeyboardInset.h"
#include "SonbrixKit/account/SBUserSignInButtonCell.h"
#include "SonbrixKit/account/SBUserSignInController.h"
#include "SonbrixKit/account/SBUserSignInTermsAgreeCell.h"
#include "SonbrixKit/account/SBUserSignInTextFieldCell.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFeedPopTip.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/PopTipView.h"
#include "platform/ui/views/Window.h"

#include <QLocale>

using namespace platform::ui;

namespace {
// Each row's reuse identifier, by section; the birthday section's note row has its own.
const QString& authenticationRowIdentifier(int section, int row = 0) {
  // Indexed by section number, so the order must match the section constants. A missing entry
  // would still compile and leave the last sections with an empty identifier.
  static const QString identifiers[SBAuthenticationViewController::sectionCount] = {
      QStringLiteral("AuthenticationHeader"),          QStringLiteral("AuthenticationMode"),
      QStringLiteral("AuthenticationEmail"),           QStringLiteral("AuthenticationPassword"),
      QStringLiteral("AuthenticationUsername"),        QStringLiteral("SBAuthenticationBirthdayCellID"),
      SBUserSignInTermsAgreeCell::cellReuseIdentifier, QStringLiteral("AuthenticationAction"),
      QStringLiteral("AuthenticationForgotPassword"),  QStringLiteral("AuthenticationTermsOfService"),
  };
  static const QString birthdayNote = QStringLiteral("SBAuthenticationBirthdaySubTitleCellID");
  // Row 1 of the birthday section is the only row that does not take its section's identifier. It
  // needs its own because cellForRow lays the note out differently from the date row.
  return section == SBAuthenticationViewController::Birthday && row == 1 ? birthdayNote : identifiers[section];
}

std::shared_ptr<TableView> authenticationTable(const QRectF& frame) {
  auto table =
      sbAccountFormTable(frame, {{authenticationRowIdentifier(SBAuthenticationViewController::Email),
                                  authenticationRowIdentifier(SBAuthenticationViewController::Password),
                                  authenticationRowIdentifier(SBAuthenticationViewController::Username)},
                                 authenticationRowIdentifier(SBAuthenticationViewController::Action),
                                 {authenticationRowIdentifier(SBAuthenticationViewController::ForgotPassword),
                                  authenticationRowIdentifier(SBAuthenticationViewController::TermsOfService)}});
  // The header, mode and birthday rows are not registered here; cellForRow makes a plain cell for
  // them when the table has none to reuse.
  table->registerCellClass<SBUserSignInTermsAgreeCell>();
  return table;
}
}  // namespace

std::shared_ptr<SBAuthenticationViewController> SBAuthenticationViewController::create(
    std::shared_ptr<SBAuthenticationViewModel> viewModel) {
  auto screen = std::make_shared<SBAuthenticationViewController>();
  screen->viewModel_ = std::move(viewModel);
  // Needs viewModel_ set just above. The title is given here as well as in bind, since bind runs
  // only once the view is loaded.
  screen->setTitle(screen->viewModel_->actionLabel());
  const std::weak_ptr<SBAuthenticationViewModel> weak = screen->viewModel_;
  auto close = BarButtonItem::withTitle(QStringLiteral("✕"), BarButtonItem::Style::Plain, [weak](BarButtonItem&) {
    if (const auto viewModel = weak.lock()) viewModel->doneCommand().execute();
  });
  // The visible title is only a symbol, so assistive technology gets words to read instead.
  close->setAccessibilityLabel(sbAccountText("Close Menu"));
  screen->navigationItem().setLeftBarButtonItem(std::move(close));
  return screen;
}

SBAuthenticationViewController::~SBAuthenticationViewController() = default;

// Modes are the mode bar's segment indexes: 0 signs up, 1 signs in. Hidden sections return zero
// rows instead of being removed, which keeps section numbers usable as field tags and identifier
// indexes. Sign-up shows ten rows, with two for the birthday; sign-in shows seven, dropping the
// username, birthday and agreement and adding the forgotten password. A section out of range has
// no rows.
int SBAuthenticationViewController::rowsIn(int mode, int section) {
  switch (section) {
    case Username:
    case TermsAgree:
      return mode == 0 ? 1 : 0;
    case Birthday:
      return mode == 0 ? 2 : 0;
    case ForgotPassword:
      return mode == 1 ? 1 : 0;
    default:
      return section >= 0 && section < sectionCount ? 1 : 0;
  }
}

int SBAuthenticationViewController::mode() const { return viewModel_->mode().get<int>(); }

void SBAuthenticationViewController::loadView() {
  auto root = std::make_shared<View>(QRectF(0, 0, 320, 568));
  root->setBackgroundColor(Qt::white);
  table_ = authenticationTable(root->bounds());
  table_->setDelegate(this);
  table_->setDataSource(this);
  root->addSubview(table_);
  birthdayPicker_ = std::make_shared<SBBirthdayPicker>();
  birthdayPicker_->setOnClosed([this](const QDate& picked, bool oldEnough) { birthdayClosed(picked, oldEnough); });
  // Added after the table so that the open picker lies over the rows.
  root->addSubview(birthdayPicker_);
  setView(root);
  bind();
}

// The rows follow the mode; the action button follows its command; each failed
// attempt is said in an alert.
void SBAuthenticationViewController::bind() {
  // The screen stores these subscriptions, so a strong reference in their handlers would keep it
  // alive for good. Taking the weak one from shared_from_this requires a screen already owned by a
  // shared_ptr, as create makes it.
  const auto weak = std::weak_ptr<SBAuthenticationViewController>(
      std::static_pointer_cast<SBAuthenticationViewController>(shared_from_this()));
  modeChanges_ = viewModel_->mode().changes().distinctUntilChanged().subscribeNext([weak](const QVariant&) {
    const auto self = weak.lock();
    if (!self) return;
    // The tip points at the agreement row and the picker serves the birthday row, and neither row
    // exists in sign-in mode. Both are put away before the reload changes the rows.
    self->hideTip();
    self->birthdayPicker_->close();
    self->setTitle(self->viewModel_->actionLabel());
    self->table_->reloadData();
  });
  const auto command = viewModel_->actionCommand();
  enabled_ = command.enabled().subscribeNext([weak](const QVariant& enabled) {
    const auto self = weak.lock();
    if (!self) return;
    // Stored before the cell is looked up, because the row may have no cell at this moment;
    // buttonCell then applies the stored value. Alpha only dims the button, and a tap still goes
    // to the command.
    self->actionEnabled_ = enabled.toBool();
    if (auto* cell = self->table_->cellForRow({Action, 0})) cell->setAlpha(self->actionEnabled_ ? 1.0 : 0.5);
  });
  executing_ = command.executing().subscribeNext([weak](const QVariant& running) {
    const auto self = weak.lock();
    if (!self) return;
    self->actionRunning_ = running.toBool();
    // The cast gives null both for a missing cell and for one of another class, so a single test
    // covers the two.
    if (auto* cell = dynamic_cast<SBUserSignInButtonCell*>(self->table_->cellForRow({Action, 0})))
      cell->setWorking(self->actionRunning_);
  });
  errors_ = command.errors().subscribeNext([weak](const QVariant& error) {
    if (const auto self = weak.lock())
      self->showAlert(sbAccountText("Error"), error.value<platform::foundation::Error>().description());
  });
}

void SBAuthenticationViewController::viewWillAppear(bool) { registerForKeyboardNotifications(); }

// Undoes the registration of viewWillAppear, so keyboard notifications are followed only while the
// screen is showing. The tip goes too.
void SBAuthenticationViewController::viewWillDisappear(bool) {
  hideTip();
  unRegisterForKeyboardNotifications();
}

void SBAuthenticationViewController::keyboardWillShow(const Notification& notification) {
  SBBaseViewController::keyboardWillShow(notification);
  // The keyboard and the picker are not shown together: a field that starts editing closes the
  // picker, and didSelectRow ends editing before it opens the picker.
  birthdayPicker_->close();
}

int SBAuthenticationViewController::numberOfRows(TableView&, int section) { return rowsIn(mode(), section); }

// With the rows of rowsIn, sign-up adds up to 498 points: 72 for the header, 50 each for mode,
// email, password, username and birthday, 36 for the note, 40 for the agreement, 60 for the action
// and 40 for the terms link. Sign-in comes to 362.
double SBAuthenticationViewController::heightForRow(TableView&, const IndexPath& indexPath) {
  switch (indexPath.section) {
    case Header:
      return 72;
    case Birthday:
      return indexPath.row == 0 ? 50 : 36;
    case TermsAgree:
    case ForgotPassword:
    case TermsOfService:
      return 40;
    case Action:
      return 60;
    default:
      return 50;
  }
}

std::shared_ptr<TableViewCell> SBAuthenticationViewController::fieldCell(TableView& table, int section) {
  auto cell = std::static_pointer_cast<SBUserSignInTextFieldCell>(
      table.dequeueReusableCell(authenticationRowIdentifier(section)));
  cell->setOnWhite(true);
  TextField& field = cell->textField();
  // The delegate methods get only the field, so the tag carries its section and tells them which
  // model value belongs to it.
  field.setTag(section);
  field.setDelegate(this);
  auto& fields = viewModel_->authentication();
  const QString label = section == Email      ? viewModel_->emailPlaceholder()
                        : section == Password ? viewModel_->passwordPlaceholder()
                                              : viewModel_->usernamePlaceholder();
  field.setPlaceholder(label);
  field.setAccessibilityLabel(label);
  // A reload may hand back a cell with old text. Filling it from the model keeps what was typed
  // and shows values set from elsewhere, such as an accepted email suggestion.
  field.setText((section == Email      ? fields.email()
                 : section == Password ? fields.password()
                                       : fields.username())
                    .get<QString>());
  const bool password = section == Password;
  field.setSecureTextEntry(password && !passwordShown_);
  cell->setShowsPasswordButton(password);
  Button& showPassword = cell->showPasswordButton();
  showPassword.setTitle(sbAccountText("Show"));
  showPassword.setTitle(sbAccountText("Hide"), StateSelected);
  showPassword.setSelected(passwordShown_);
  // A reused cell still has the action of its last use. Without this, a second fill would make one
  // tap toggle the password twice and so change nothing.
  showPassword.removeAllActions();
  if (password) showPassword.addAction(TouchUpInside, [this](Control&) { showPasswordClicked(); });
  return cell;
}

// The row is changed in place, so that a field being edited keeps the keyboard.
void SBAuthenticationViewController::showPasswordClicked() {
  passwordShown_ = !passwordShown_;
  auto* cell = dynamic_cast<SBUserSignInTextFieldCell*>(table_->cellForRow({Password, 0}));
  // With no cell for the row only the flag changes, and fieldCell applies it when the row is next
  // filled.
  if (!cell) return;
  cell->textField().setSecureTextEntry(!passwordShown_);
  cell->showPasswordButton().setSelected(passwordShown_);
}

std::shared_ptr<TableViewCell> SBAuthenticationViewController::buttonCell(TableView& table, int section) {
  const bool action = section == Action;
  auto cell =
      std::static_pointer_cast<SBUserSignInButtonCell>(table.dequeueReusableCell(authenticationRowIdentifier(section)));
  Button& button = cell->button();
  button.setTitle(action                      ? viewModel_->actionLabel()
                  : section == ForgotPassword ? sbAccountText("Forgot Password?")
                                              : sbAccountText("By signing up, you agree to our Terms of Service"));
  // Cleared for the same reason as in fieldCell: after a reload, one tap would otherwise run the
  // command more than once.
  button.removeAllActions();
  if (action) {
    // Brings a new or reused cell up to the last state reported by the command, since the
    // subscriptions in bind reach only the cell present when a value arrives.
    cell->setAlpha(actionEnabled_ ? 1.0 : 0.5);
    cell->setWorking(actionRunning_);
    button.addAction(TouchUpInside, [this](Control&) { viewModel_->actionCommand().execute(); });
  } else {
    button.setTitleColor(sbFeedDarkTextColor());
    button.titleLabel().setFont(mediumSBFeedFontWithSize(section == TermsOfService ? 12 : 15));
    const std::weak_ptr<SBAuthenticationViewModel> weak = viewModel_;
    button.addAction(TouchUpInside, [weak, section](Control&) {
      const auto viewModel = weak.lock();
      if (!viewModel) return;
      if (section == ForgotPassword) viewModel->forgotPasswordCommand().execute();
      if (section == TermsOfService) viewModel->termsOfServiceCommand().execute();
    });
  }
  return cell;
}

// The mode row's bar, made the first time the row's cell shows it.
SegmentedControl& SBAuthenticationViewController::modeBar(TableViewCell& cell, double width) {
  // The cell is reused, so a bar from an earlier fill is looked for first; adding one each time
  // would stack them.
  for (const auto& view : cell.contentView().subviews()) {
    if (auto* bar = dynamic_cast<SegmentedControl*>(view.get())) return *bar;
  }
  // The order of the titles fixes the mode values: index 0 is sign-up and 1 is sign-in, as rowsIn
  // expects. Swapping them would show each form under the other's title.
  auto bar = std::make_shared<SegmentedControl>(
      QStringList{QLocale().toUpper(sbAccountText("Sign Up")), QLocale().toUpper(sbAccountText("Sign In"))});
  // Leaves 12 points at each side, so a 320-point table gives a bar 296 wide. The 9 points above
  // and below the 32-point bar fill the row's height of 50.
  bar->setFrame({12, 9, width - 24, 32});
  bar->setTintColor(Qt::black);
  bar->setFont(mediumSBFeedFontWithSize(12));
  const std::weak_ptr<SBAuthenticationViewModel> weak = viewModel_;
  bar->addAction(ValueChanged, [weak](Control& sender) {
    // Only the mode is set here; the subscription in bind then changes the title and reloads the
    // rows.
    if (const auto viewModel = weak.lock())
      viewModel->mode().setValue(static_cast<SegmentedControl&>(sender).selectedSegmentIndex());
  });
  cell.contentView().addSubview(bar);
  return *bar;
}

std::shared_ptr<TableViewCell> SBAuthenticationViewController::termsAgreeCell(TableView& table) {
  auto cell = std::static_pointer_cast<SBUserSignInTermsAgreeCell>(
      table.dequeueReusableCell(SBUserSignInTermsAgreeCell::cellReuseIdentifier));
  cell->setOnWhite(true);
  cell->setAgreed(viewModel_->authentication().validAgreeToTerms());
  cell->setOnAgreePressed([this] { didPressAgreeButton(); });
  const std::weak_ptr<SBAuthenticationViewModel> weak = viewModel_;
  cell->setOnTermsTapped([weak] {
    if (const auto viewModel = weak.lock()) viewModel->termsOfServiceCommand().execute();
  });
  return cell;
}

std::shared_ptr<TableViewCell> SBAuthenticationViewController::cellForRow(TableView& table,
                                                                          const IndexPath& indexPath) {
  const int section = indexPath.section;
  if (section == Email || section == Password || section == Username) return fieldCell(table, section);
  if (section == Action || section == ForgotPassword || section == TermsOfService) return buttonCell(table, section);
  if (section == TermsAgree) return termsAgreeCell(table);
  const QString& identifier = authenticationRowIdentifier(section, indexPath.row);
  auto cell = table.dequeueReusableCell(identifier);
  // Reached for the header, mode and birthday rows, whose identifiers have no registered class.
  if (!cell) cell = std::make_shared<TableViewCell>(TableViewCell::Style::Default, identifier);
  // Puts back the common look before the cases below change it, so nothing from a cell's earlier
  // use remains, above all the date label in the accessory view.
  cell->textLabel().setFont(regularSBFeedFontWithSize(16));
  cell->textLabel().setTextColor(sbFeedDarkTextColor());
  cell->textLabel().setNumberOfLines(1);
  cell->textLabel().setTextAlignment(TextAlignment::Left);
  cell->setAccessoryView(nullptr);
  auto& fields = viewModel_->authentication();
  switch (section) {
    case Header:
      cell->textLabel().setText(viewModel_->sonbrixDescription());
      cell->textLabel().setFont(mediumSBFeedFontWithSize(13));
      cell->textLabel().setNumberOfLines(3);
      cell->textLabel().setTextAlignment(TextAlignment::Center);
      break;
    case Mode:
      cell->textLabel().setText({});
      // The selection is set at every fill, not just when the bar is made, so it also follows a
      // mode that was changed other than by a tap.
      modeBar(*cell, table.bounds().width()).setSelectedSegmentIndex(mode());
      break;
    case Birthday:
      if (indexPath.row == 0) {
        const QDate birthday = fields.userBirthday().get<QDate>();
        cell->textLabel().setText(sbAccountText("Birthday"));
        auto detail = std::make_shared<Label>(QRectF(0, 0, 140, 30));
        detail->setFont(regularSBFeedFontWithSize(16));
        detail->setTextColor(sbFeedDarkTextColor());
        detail->setTextAlignment(TextAlignment::Right);
        detail->setText(birthday.isValid() ? QLocale().toString(birthday, QLocale::ShortFormat)
                                           : sbAccountText("Select Date"));
        cell->setAccessoryView(std::move(detail));
      } else {
        cell->textLabel().setText(sbAccountText(
            "Please verify your birthday, you must be at least sixteen years of age to use this service"));
        cell->textLabel().setFont(regularSBFeedFontWithSize(10));
        cell->textLabel().setNumberOfLines(2);
        cell->textLabel().setTextAlignment(TextAlignment::Center);
      }
      break;
    default:
      break;
  }
  return cell;
}

void SBAuthenticationViewController::didSelectRow(TableView& table, const IndexPath& indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.section == Birthday && indexPath.row == 0) {
    // The view has no window while it is off screen; the cast then gets null and nothing is
    // resigned. Editing ends before the picker opens because a keyboard about to show closes the
    // picker.
    if (auto* first = dynamic_cast<TextField*>(view().window() ? view().window()->firstResponder() : nullptr))
      first->resignFirstResponder();
    birthdayPicker_->open(view().bounds());
  }
}

void SBAuthenticationViewController::didPressAgreeButton() {
  hideTip();
  auto& agree = viewModel_->authentication().agreeToTerms();
  agree.setValue(!agree.get<bool>());
  // The box is drawn from the model by termsAgreeCell, so the new value shows only after a reload.
  table_->reloadData();
}

// The first birthday accepted while the terms are not agreed points at the box.
void SBAuthenticationViewController::birthdayClosed(const QDate& picked, bool oldEnough) {
  auto& fields = viewModel_->authentication();
  // Must be read before the new value is stored. A date that is too young clears the birthday, so
  // the next accepted date counts as the first again and can bring up the tip.
  const bool firstBirthday = !fields.validBirthday();
  fields.userBirthday().setValue(oldEnough ? picked : QDate());
  table_->reloadData();
  if (!oldEnough) {
    showAlert(sbAccountText("Sign Up"), sbAccountText("You must be at least sixteen years of age to use this service"));
    return;
  }
  if (!firstBirthday || fields.validAgreeToTerms()) return;
  showAgreeTip();
  // The tip is a visual hint, so the same request is also announced for people using a screen
  // reader.
  platform::foundation::NotificationCenter::defaultCenter().post(
      accessibilityAnnouncementNotification, nullptr,
      {{accessibilityAnnouncementKey, sbAccountText("You need to agree to the terms of service to continue")}});
}

void SBAuthenticationViewController::showAgreeTip() {
  if (popTip_) return;
  popTip_ = sbFeedPopTip();
  // Lets go of a tip that was dismissed on its own; otherwise the check above would block every
  // later one.
  popTip_->setDismissHandler([this] { popTip_.reset(); });
  // The row's rectangle is in table coordinates while the tip is shown in the screen's view, hence
  // the conversion. The target is the 24-point strip starting 12 points into the row: for a row
  // starting at 0, x from 12 to 36.
  const QRectF box = table_->rectForRow({TermsAgree, 0});
  popTip_->show(sbAccountText("Agree"), PopTipView::Direction::Down, 200, view(),
                table_->convertRect(QRectF(box.left() + 12, box.top(), 24, box.height()), &view()));
}

void SBAuthenticationViewController::hideTip() {
  if (!popTip_) return;
  // Removed first so that hiding cannot call back and reset popTip_ while its own hide is still
  // running.
  popTip_->setDismissHandler({});
  popTip_->hide();
  popTip_.reset();
}

bool SBAuthenticationViewController::textFieldShouldChangeCharacters(TextField& field, int position, int length,
                                                                     const QString& replacement) {
  // The field still has its old text when it asks, so the coming text is worked out here.
  // Replacing two characters at position 1 of "ab@c" with "x" stores "axc". Returning true then
  // lets the field make the same change.
  QString text = field.text();
  text.replace(position, length, replacement);
  auto& fields = viewModel_->authentication();
  (field.tag() == Email      ? fields.email()
   : field.tag() == Password ? fields.password()
                             : fields.username())
      .setValue(text);
  return true;
}

// One suggestion per screen: after it was offered, later ends of editing pass.
bool SBAuthenticationViewController::textFieldShouldEndEditing(TextField& field) {
  if (field.tag() != Email || didCheckEmail_) return true;
  const auto suggestion =
      SBUserSignInController::checkEmailRegistration(viewModel_->authentication().email().get<QString>());
  if (!suggestion) return true;
  auto alert = AlertController::make(sbAccountText("Email"),
                                     QStringLiteral("%1\n%2").arg(sbAccountText("Did you mean:"), *suggestion),
                                     AlertController::Style::Alert);
  alert->addAction(AlertAction::make(sbAccountText("NO"), AlertAction::Style::Cancel));
  const std::weak_ptr<SBAuthenticationViewModel> weak = viewModel_;
  alert->addAction(AlertAction::make(sbAccountText("YES"), AlertAction::Style::Default,
                                     [this, weak, suggestion = *suggestion](AlertAction&) {
                                       // The suggestion goes into the model, and the reload
                                       // carries it into the email field. Editing has ended by
                                       // then, as the method returns true without waiting for the
                                       // answer.
                                       if (const auto viewModel = weak.lock())
                                         viewModel->authentication().email().setValue(suggestion);
                                       table_->reloadData();
                                     }));
  present(alert, true);
  // Set only once a suggestion was offered, so an address that brought none leaves the check open
  // for the next edit.
  didCheckEmail_ = true;
  return true;
}

bool SBAuthenticationViewController::textFieldShouldReturn(TextField& field) {
  // The return key only puts the keyboard away; it does not submit the form.
  field.resignFirstResponder();
  return false;
}

void SBAuthenticationViewController::showAlert(const QString& title, const QString& message) {
  auto alert = AlertController::make(title, message, AlertController::Style::Alert);
  alert->addAction(AlertAction::make(sbAccountText("OK"), AlertAction::Style::Default));
  present(alert, true);
}

void SBAuthenticationViewController::keyboardDidShow(const Notification& notification) {
  SBBaseViewController::keyboardDidShow(notification);
  // The base class handles the notification first, then the table is adjusted for the keyboard.
  // keyboardWillHide follows the same order to undo it.
  SBKeyboardInset::keyboardDidShow(notification, view(), *table_);
}

void SBAuthenticationViewController::keyboardWillHide(const Notification& notification) {
  SBBaseViewController::keyboardWillHide(notification);
  SBKeyboardInset::keyboardWillHide(*table_);
}
