/*
 * Shows the Vine sign-in as a grouped table: two text fields and a button, then two help sections
 * whose text folds out. Edits go straight to the view model, which holds the user name and
 * password and owns the login and cancel commands. Its signals come back on the main thread to
 * stop the spinner, show alerts and refresh the button. Cells can be rebuilt at any time, so what
 * they show is restored from the view model and this controller's flags.
 */
#include "SonbrixKit/vine/QXVineLoginViewController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "SonbrixKit/vine/QXVineLoginCells.h"
#include "SonbrixKit/vine/SBVineLoginViewModel.h"
#include "SonbrixKit/vine/SBVineText.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Keyboard.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/views/Label.h"

#include <QLocale>

using namespace platform::ui;
using platform::foundation::Error;
using platform::reactive::Scheduler;

namespace {
// These values are the table's section indexes, so their order is the order on screen.
enum Section { Credentials = 0, SetupHelp = 1, UploadHelp = 2 };
const QString helpIdentifier = QStringLiteral("VineSetupViewCell");
// The English help texts are also the keys passed to localizedString, so rewording one changes the
// key that is looked up.
const char* setupHelp =
    "Posting to Vine requires an email registered to your Vine account. Never registered an email? Follow the "
    "instructions in the link below";
const char* setupLink = "How to setup an email for Vine";
const char* setupSteps =
    "Please complete these steps:\n\n1) Open the Vine App\n\n2) Choose Profile\n\n3) Choose Settings->Set an email "
    "for your account\n\n4) Choose Reset Password\n\n5) Check your email and follow the steps to complete your Vine "
    "account";
const char* uploadLink = "Having problems uploading?";

}  // namespace

// The controller must be owned by a shared pointer, because viewDidLoad takes a weak reference to
// itself.
std::shared_ptr<QXVineLoginViewController> QXVineLoginViewController::create(
    std::shared_ptr<SBVineLoginViewModel> viewModel) {
  return std::shared_ptr<QXVineLoginViewController>(new QXVineLoginViewController(std::move(viewModel)));
}

QXVineLoginViewController::QXVineLoginViewController(std::shared_ptr<SBVineLoginViewModel> viewModel)
    : viewModel_(std::move(viewModel)) {
  setTitle(QLocale().toUpper(sbVineText("Sign In")));
  auto close = BarButtonItem::withImage(
      sbImageNamed(QStringLiteral("MenuClose"), QStringLiteral("png")).uprightBitmap(), BarButtonItem::Style::Plain,
      [command = viewModel_->cancelCommand()](BarButtonItem&) { command.execute(); });
  close->setAccessibilityLabel(sbVineText("Cancel"));
  navigationItem().setLeftBarButtonItem(close);
}

void QXVineLoginViewController::loadView() {
  table_ = std::make_shared<TableView>(QRectF(0, 0, 320, 480), TableView::Style::Grouped);
  table_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  table_->setBackgroundColor(QColor(219, 219, 210));
  table_->setSeparatorColor(QColor(78, 182, 126));
  // A registered maker must return the class that cellForRow casts to for the same identifier.
  table_->registerCellClass(QXVineTextFieldCell::reuseIdentifier,
                            [](const QString&) { return std::make_shared<QXVineTextFieldCell>(); });
  table_->registerCellClass(QXVineLoginButtonCell::reuseIdentifier,
                            [](const QString&) { return std::make_shared<QXVineLoginButtonCell>(); });
  table_->registerCellClass(helpIdentifier, [](const QString& identifier) {
    return std::make_shared<TableViewCell>(TableViewCell::Style::Default, identifier);
  });
  setView(table_);
}

void QXVineLoginViewController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  table_->setDataSource(this);
  table_->setDelegate(this);
  // The subscriptions are kept in bindings_, inside the controller. A strong reference in their
  // handlers could keep the controller alive through its own member, so each handler locks a weak
  // one and does nothing once the screen is gone.
  const std::weak_ptr<ViewController> weak = weak_from_this();
  const auto screen = [weak] { return std::static_pointer_cast<QXVineLoginViewController>(weak.lock()); };
  bindings_.push_back(
      viewModel_->invalidCredentials().deliverOn(Scheduler::main()).subscribeNext([screen](const QVariant&) {
        if (const auto self = screen()) {
          self->startAnimatingForRequest(false);
          self->showAlert(sbVineText("Login Failed"), sbVineText("Invalid username or password"));
        }
      }));
  bindings_.push_back(
      viewModel_->otherFailures().deliverOn(Scheduler::main()).subscribeNext([screen](const QVariant& value) {
        const auto self = screen();
        if (!self) return;
        self->startAnimatingForRequest(false);
        const Error error = value.value<Error>();
        // An error without a recovery suggestion gives an empty message, leaving the title alone
        // to carry the description.
        const QString suggestion = error.userInfo.value(SBErrorDomain::recoverySuggestionKey).toString();
        self->showAlert(error.description(), suggestion);
      }));
  // The delivered value is ignored; the handler reads the command's current state instead.
  bindings_.push_back(
      viewModel_->loginCommand().enabled().deliverOn(Scheduler::main()).subscribeNext([screen](const QVariant&) {
        if (const auto self = screen()) self->refreshLoginButton();
      }));
}

void QXVineLoginViewController::viewWillAppear(bool animated) {
  SBBaseViewController::viewWillAppear(animated);
  // Paired with the call in viewWillDisappear, so keyboard changes move the table only while this
  // screen is showing.
  registerForKeyboardNotifications();
}

void QXVineLoginViewController::viewWillDisappear(bool animated) {
  SBBaseViewController::viewWillDisappear(animated);
  unRegisterForKeyboardNotifications();
}

void QXVineLoginViewController::showAlert(const QString& title, const QString& message) {
  auto alert = AlertController::make(title, message, AlertController::Style::Alert);
  alert->addAction(AlertAction::make(sbVineText("OK"), AlertAction::Style::Default));
  present(alert, true);
}

void QXVineLoginViewController::startAnimatingForRequest(bool animating) {
  // Recorded before the cell is looked up, since there may be no button cell just now; cellForRow
  // reads the flag when it supplies one.
  requestRunning_ = animating;
  auto* row = dynamic_cast<QXVineLoginButtonCell*>(table_->cellForRow({Credentials, 2}));
  if (!row) return;
  if (animating) {
    row->activityIndicator().startAnimating();
  } else {
    row->activityIndicator().stopAnimating();
  }
}

// Does nothing without a button cell, as cellForRow sets the enabled state itself.
void QXVineLoginViewController::refreshLoginButton() {
  if (auto* row = dynamic_cast<QXVineLoginButtonCell*>(table_->cellForRow({Credentials, 2})))
    row->loginButton().setEnabled(viewModel_->loginCommand().isEnabled());
}

// The spinner starts before the command runs, so a failure reported during the login finds it on
// and can stop it. Both fields give up the keyboard first.
void QXVineLoginViewController::didPressLoginButton() {
  startAnimatingForRequest(true);
  for (int row : {0, 1}) {
    if (auto* cell = dynamic_cast<QXVineTextFieldCell*>(table_->cellForRow({Credentials, row})))
      cell->textField().resignFirstResponder();
  }
  viewModel_->loginCommand().execute();
}

// Row counts follow the folded state: setup help has 2 rows closed and 3 open, upload help 1 and
// 2. They must agree with the rows that cellForRow and heightForRow handle.
int QXVineLoginViewController::numberOfRows(TableView&, int section) {
  switch (section) {
    case Credentials:
      return 3;
    case SetupHelp:
      return showVineInfo_ ? 3 : 2;
    default:
      return showVineErrorInfo_ ? 2 : 1;
  }
}

// Makes a help row, either a one-line tappable link or a wrapping text. Cells are reused, so each
// property that differs is set in both cases; otherwise a text row could keep a link's highlight.
std::shared_ptr<TableViewCell> QXVineLoginViewController::textCell(const QString& key, bool link) {
  auto cell = table_->dequeueReusableCell(helpIdentifier);
  Label& label = cell->textLabel();
  label.setText(SBCoreKitConstants::localizedString(key));
  label.setTextColor(qxVineGrayTextColor());
  label.setFont(link ? mediumVineCustomFontWithSize(14) : regularVineCustomFontWithSize(12));
  label.setNumberOfLines(link ? 1 : 0);
  cell->setSelectionStyle(link ? TableViewCell::SelectionStyle::Default : TableViewCell::SelectionStyle::None);
  auto selected = std::make_shared<View>();
  selected->setBackgroundColor(qxVineColor());
  cell->setSelectedBackgroundView(link ? selected : nullptr);
  cell->setAccessibilityLabel(label.text());
  return cell;
}

std::shared_ptr<TableViewCell> QXVineLoginViewController::cellForRow(TableView& tableView, const IndexPath& indexPath) {
  if (indexPath.section == Credentials && indexPath.row < 2) {
    auto cell = std::static_pointer_cast<QXVineTextFieldCell>(
        tableView.dequeueReusableCell(QXVineTextFieldCell::reuseIdentifier));
    TextField& field = cell->textField();
    const bool email = indexPath.row == 0;
    // The tag tells textFieldShouldChangeCharacters which value is being edited: 0 is the e-mail,
    // 1 the password.
    field.setTag(indexPath.row);
    field.setDelegate(this);
    field.setPlaceholder(sbVineText(email ? "Email" : "Password"));
    field.setAccessibilityLabel(field.placeholder());
    field.setSecureTextEntry(!email);
    // Puts back what was typed, since a reload can give the row a different cell; a value not yet
    // set shows as empty.
    field.setText((email ? viewModel_->userName() : viewModel_->password()).value_or(QString()));
    return cell;
  }
  if (indexPath.section == Credentials) {
    auto cell = std::static_pointer_cast<QXVineLoginButtonCell>(
        tableView.dequeueReusableCell(QXVineLoginButtonCell::reuseIdentifier));
    Button& button = cell->loginButton();
    button.setEnabled(viewModel_->loginCommand().isEnabled());
    // A reused cell still has its action. Adding a second would run the login twice for one tap.
    if (!button.hasActions()) button.addAction(TouchUpInside, [this](Control&) { didPressLoginButton(); });
    if (requestRunning_) cell->activityIndicator().startAnimating();
    return cell;
  }
  if (indexPath.section == SetupHelp) {
    // Row 2 is asked for only while the section is unfolded, as numberOfRows leaves it out
    // otherwise.
    const char* keys[] = {setupHelp, setupLink, setupSteps};
    return textCell(QString::fromUtf8(keys[indexPath.row]), indexPath.row == 1);
  }
  return textCell(QString::fromUtf8(indexPath.row == 0 ? uploadLink : sbVineCaptchaSteps), indexPath.row == 0);
}

// Measures with the font and unlimited lines that textCell gives its plain text, so a change there
// is needed here too. In a view 320 wide the text wraps at 288, and the height is capped at 480.
double QXVineLoginViewController::helpHeight(const QString& key) {
  Label measure;
  measure.setFont(regularVineCustomFontWithSize(12));
  measure.setNumberOfLines(0);
  measure.setText(SBCoreKitConstants::localizedString(key));
  return std::min(480.0, measure.sizeThatFits({view().bounds().width() - 32, 480}).height());
}

// Wrapping rows get their measured height plus a margin: a text 60 high makes an introduction row
// of 80 or a steps row of 92. Link rows use the plain 44.
double QXVineLoginViewController::heightForRow(TableView&, const IndexPath& indexPath) {
  if (indexPath.section == Credentials) return indexPath.row == 2 ? 60 : 44;
  if (indexPath.section == SetupHelp && indexPath.row == 0) return helpHeight(QString::fromUtf8(setupHelp)) + 20;
  if (indexPath.section == SetupHelp && indexPath.row == 2) return helpHeight(QString::fromUtf8(setupSteps)) + 32;
  if (indexPath.section == UploadHelp && indexPath.row == 1)
    return helpHeight(QString::fromUtf8(sbVineCaptchaSteps)) + 32;
  return 44;
}

double QXVineLoginViewController::heightForHeader(TableView&, int section) { return section == SetupHelp ? 0 : 28; }

std::shared_ptr<View> QXVineLoginViewController::viewForHeader(TableView&, int) { return std::make_shared<View>(); }

// Only the two link rows fold or unfold their text; a tap elsewhere returns before the reload. The
// reload is needed because the row count changes, and the fields are then refilled from the view
// model.
void QXVineLoginViewController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (indexPath.section == SetupHelp && indexPath.row == 1) {
    showVineInfo_ = !showVineInfo_;
  } else if (indexPath.section == UploadHelp && indexPath.row == 0) {
    showVineErrorInfo_ = !showVineErrorInfo_;
  } else {
    return;
  }
  tableView.reloadData();
}

// Called before the field changes, so the new text is worked out on a copy: with "ab", position 2,
// length 0 and replacement "c", the view model gets "abc". Returning true then lets the field make
// the same edit.
bool QXVineLoginViewController::textFieldShouldChangeCharacters(TextField& field, int position, int length,
                                                                const QString& replacement) {
  const QString changed = QString(field.text()).replace(position, length, replacement);
  if (field.tag() == 0) {
    viewModel_->setUserName(changed);
  } else {
    viewModel_->setPassword(changed);
  }
  // Comes after the view model is updated, so the button reflects the new text.
  refreshLoginButton();
  return true;
}

void QXVineLoginViewController::keyboardDidShow(const Notification& notification) {
  SBBaseViewController::keyboardDidShow(notification);
  const QRectF keyboard =
      view().convertRect(notification.userInfo.value(Keyboard::frameEndUserInfoKey).toRectF(), nullptr);
  const QMarginsF inset = table_->contentInset();
  // The bottom inset is the part of the table the keyboard covers: a table from 0 to 480 and a
  // keyboard from 264 down give 216, which lets the last rows scroll clear. No overlap gives 0.
  table_->setContentInset({inset.left(), inset.top(), inset.right(), keyboard.intersected(table_->frame()).height()});
}

void QXVineLoginViewController::keyboardWillHide(const Notification& notification) {
  SBBaseViewController::keyboardWillHide(notification);
  const QMarginsF inset = table_->contentInset();
  // Only the bottom margin is reset; the other three keep their current values.
  table_->setContentInset({inset.left(), inset.top(), inset.right(), 0});
}
