/*
 * Shows a password reset form of two table sections, an email field and a send button, and leaves
 * the work to the view model's command. Typing updates the model's address, a press runs the
 * command, and four subscriptions bring its state back to the button and to alerts. Rows can be
 * created or reused at any time, so the enabled state is also kept in sendEnabled_ for cells made
 * later.
 */
#include "SonbrixKit/account/SBUserProfileForgotViewController.h"

#include "SonbrixKit/account/SBAccountFormTable.h"
#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/account/SBForgotPasswordViewModel.h"
#include "SonbrixKit/account/SBKeyboardInset.h"
#include "SonbrixKit/account/SBUserSignInButtonCell.h"
#include "SonbrixKit/account/SBUserSignInTextFieldCell.h"
#include "SonbrixKit/core/foundation/SBDevice.h"
#include "SonbrixKit/social/screens/SBViewControllerExtensions.h"
#include "platform/ui/controllers/InteractionBlock.h"

using namespace platform::ui;
using platform::reactive::Signal;

namespace {
const QString emailIdentifier = QStringLiteral("SBUserEnterEmailForgotCellIdentifier");
const QString sendIdentifier = SBUserSignInButtonCell::submitIdentifier;
}  // namespace

// The view model must not be null: loadView and the row code use it without a test.
std::shared_ptr<SBUserProfileForgotViewController> SBUserProfileForgotViewController::create(
    std::shared_ptr<SBForgotPasswordViewModel> viewModel) {
  auto screen = std::make_shared<SBUserProfileForgotViewController>();
  screen->viewModel_ = std::move(viewModel);
  screen->setTitle(sbAccountText("Password Reset"));
  return screen;
}

SBUserProfileForgotViewController::~SBUserProfileForgotViewController() = default;

void SBUserProfileForgotViewController::loadView() {
  table_ = sbAccountFormTable(QRectF(0, 0, 320, 480), {{emailIdentifier}, sendIdentifier, {}});
  // QMarginsF takes left, top, right, bottom, so the 20 is space above the first row.
  table_->setContentInset(QMarginsF(0, 20, 0, 0));
  table_->setDelegate(this);
  table_->setDataSource(this);
  setView(table_);
  // Comes after the table is set up, because a subscription may deliver a value at once and its
  // block uses table_.
  bindCommand();
}

// The button follows the command: usable while the address is acceptable, spinning
// and holding touches while the request runs; each answer is said in an alert.
void SBUserProfileForgotViewController::bindCommand() {
  const auto command = viewModel_->forgotPasswordCommand();
  // The screen keeps these subscriptions, so blocks holding it strongly would keep it alive for
  // good.
  const auto weak = std::weak_ptr<SBUserProfileForgotViewController>(
      std::static_pointer_cast<SBUserProfileForgotViewController>(shared_from_this()));
  enabled_ = command.enabled().subscribeNext([weak](const QVariant& enabled) {
    const auto self = weak.lock();
    if (!self) return;
    // Stored first, since the button's row may have no cell yet; the cast then gives null and
    // cellForRow applies the stored value later.
    self->sendEnabled_ = enabled.toBool();
    if (auto* cell = dynamic_cast<SBUserSignInButtonCell*>(self->table_->cellForRow({SendSection, 0})))
      cell->button().setAlpha(self->sendEnabled_ ? 1.0 : 0.5);
  });
  executing_ = command.executing().subscribeNext([weak](const QVariant& running) {
    const auto self = weak.lock();
    if (!self) return;
    // The block on touches lasts as long as this object: true creates it, and false drops the
    // pointer and so releases it.
    self->touchBlock_ = running.toBool() ? std::make_shared<InteractionBlock>() : nullptr;
    if (auto* cell = dynamic_cast<SBUserSignInButtonCell*>(self->table_->cellForRow({SendSection, 0})))
      cell->setWorking(running.toBool());
  });
  // Each run arrives as a signal of its own, and flattening them gives the answers themselves.
  // Failures come separately, through errors() below.
  results_ = command.executionSignals()
                 .flattenMap([](const QVariant& execution) { return execution.value<Signal>(); })
                 .subscribeNext([weak](const QVariant&) {
                   const auto self = weak.lock();
                   if (!self) return;
                   // Only the view model is needed once the message has been answered, so the
                   // inner block does not hold the screen.
                   const std::weak_ptr<SBForgotPasswordViewModel> viewModel = self->viewModel_;
                   // doneCommand runs when the message's signal sends, not as soon as the request
                   // succeeds, so the person can read the message first.
                   sb_presentMessage(self, self->viewModel_->successMessage(), self->viewModel_->successTitle())
                       .subscribeNext([viewModel](const QVariant&) {
                         if (const auto resetModel = viewModel.lock()) resetModel->doneCommand().execute();
                       });
                 });
  errors_ = command.errors().subscribeNext([weak](const QVariant& error) {
    if (const auto self = weak.lock()) sb_presentError(self, error.value<platform::foundation::Error>());
  });
}

// Paired with the call below, so the table reacts to the keyboard only while this screen is
// showing.
void SBUserProfileForgotViewController::viewWillAppear(bool) { registerForKeyboardNotifications(); }
void SBUserProfileForgotViewController::viewWillDisappear(bool) { unRegisterForKeyboardNotifications(); }

double SBUserProfileForgotViewController::heightForRow(TableView&, const IndexPath& indexPath) {
  if (indexPath.section == SendSection) return 68;
  return SBDevice::isNarrowScreenDevice() ? 44 : 50;
}

std::shared_ptr<TableViewCell> SBUserProfileForgotViewController::cellForRow(TableView& table,
                                                                             const IndexPath& indexPath) {
  if (indexPath.section == EmailSection) {
    // The cast relies on the table having been built with this identifier for this cell type.
    auto cell = std::static_pointer_cast<SBUserSignInTextFieldCell>(table.dequeueReusableCell(emailIdentifier));
    cell->setOnWhite(true);
    TextField& field = cell->textField();
    field.setPlaceholder(sbAccountText("Email"));
    field.setAccessibilityLabel(sbAccountText("Email"));
    // Filled from the view model, so a cell made or reused later shows what has been typed so far.
    field.setText(viewModel_->email());
    field.setDelegate(this);
    field.setTag(EmailSection);
    return cell;
  }
  auto cell = std::static_pointer_cast<SBUserSignInButtonCell>(table.dequeueReusableCell(sendIdentifier));
  cell->button().setTitle(sbAccountText("Send"));
  cell->button().setAlpha(sendEnabled_ ? 1.0 : 0.5);
  // A reused cell still carries its earlier action; without this, one press would send the request
  // more than once.
  cell->button().removeAllActions();
  cell->button().addAction(TouchUpInside, [this](Control&) { didPressSend(); });
  return cell;
}

void SBUserProfileForgotViewController::didSelectRow(TableView& table, const IndexPath& indexPath) {
  table.deselectRow(indexPath, true);
}

// sendEnabled_ changes only the button's look. The press goes to the command in either state, and
// whether a run may start is decided there.
void SBUserProfileForgotViewController::didPressSend() { viewModel_->forgotPasswordCommand().execute(); }

bool SBUserProfileForgotViewController::textFieldShouldChangeCharacters(TextField& field, int position, int length,
                                                                        const QString& replacement) {
  // The field is asked before it changes, so the coming text is worked out here. With "me@ab",
  // inserting "c" at position 5 with length 0 gives "me@abc"; deleting at position 4 with length 1
  // gives "me@a".
  QString text = field.text();
  text.replace(position, length, replacement);
  viewModel_->setEmail(text);
  return true;
}

bool SBUserProfileForgotViewController::textFieldShouldReturn(TextField& field) {
  // Return only puts the keyboard away; sending takes a press of the button.
  field.resignFirstResponder();
  return false;
}

void SBUserProfileForgotViewController::keyboardDidShow(const Notification& notification) {
  SBBaseViewController::keyboardDidShow(notification);
  // The table is inset after the base class has handled the notification, and keyboardWillHide
  // keeps the same order when undoing it.
  SBKeyboardInset::keyboardDidShow(notification, view(), *table_);
}

void SBUserProfileForgotViewController::keyboardWillHide(const Notification& notification) {
  SBBaseViewController::keyboardWillHide(notification);
  SBKeyboardInset::keyboardWillHide(*table_);
}
