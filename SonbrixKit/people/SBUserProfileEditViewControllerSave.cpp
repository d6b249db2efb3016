// Saving the profile editing screen, and its birthday.
#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/account/SBBirthdayPicker.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/people/SBProfileEditRules.h"
#include "SonbrixKit/people/SBUserProfileEditView.h"
#include "SonbrixKit/people/SBUserProfileEditViewController.h"
#include "SonbrixKit/people/SBUserProfileHeaderCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/InteractionBlock.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/DatePicker.h"
#include "platform/ui/views/ActivityIndicatorView.h"

using namespace platform::ui;

namespace {

// Null while the header is off screen, so callers have to test it. The cast holds for UserName and
// Bio, whose row 0 is a header cell.
SBUserProfileHeaderCell* headerRow(TableView& table, int section) {
  return static_cast<SBUserProfileHeaderCell*>(table.cellForRow({section, 0}));
}
}  // namespace

// Compares the current values with the starting ones and keeps no record of edits: a bio changed
// from "a" to "ab" and back to "a" counts as unchanged, and the Save button goes away again.
bool SBUserProfileEditViewController::profileChanged() const {
  return fields_.values() != originals_ || birthdayDate_ != birthdayOriginalDate_;
}

// "Done" in create-profile mode outside the photo step, "Save" in edit mode once something changed.
void SBUserProfileEditViewController::checkShouldShowDoneButton() {
  QString wanted;
  if (createProfileMode_) {
    // During this step the button is left to handleTableReloadPhotoMode, which removes it on entry
    // and calls here after leaving.
    if (isInSelectPhotoMode_) return;
    wanted = sbAccountText("Done");
  } else if (profileChanged()) {
    wanted = sbAccountText("Save");
  } else {
    navigationItem().setRightBarButtonItem(nullptr);
    return;
  }
  // This runs on each reported field change, so a button already in place is kept. Its title still
  // fits, as the mode is set before the screen is shown.
  if (navigationItem().rightBarButtonItem()) return;
  // The controller's navigation item holds the button, so the handler keeps a weak pointer to
  // avoid a cycle.
  navigationItem().setRightBarButtonItem(
      BarButtonItem::withTitle(wanted, BarButtonItem::Style::Done, [weak = weakSelf()](BarButtonItem&) {
        if (const auto self = weak.lock()) self->didPressSaveButton();
      }));
}

void SBUserProfileEditViewController::didPressSaveButton() {
  // Comes before the values are read, so anything the fields hand over as editing ends is part of
  // the save.
  fields_.endEditing();
  // Shared with the completion, which ends it before testing whether the screen still exists, so
  // the block ends even when the screen is gone.
  auto block = std::make_shared<InteractionBlock>();
  TableView& table = editView_->editUserTableView();
  const SBProfileEditFields::Values& values = fields_.values();
  // Worked out once and captured, so the completion stops spinners for the same fields that
  // started them.
  const bool nameChanged = values.userName != originals_.userName;
  const bool bioChanged = values.bio != originals_.bio;
  if (auto* row = headerRow(table, UserName); row && nameChanged) row->activityIndicator().startAnimating();
  if (auto* row = headerRow(table, Bio); row && bioChanged) row->activityIndicator().startAnimating();
  const auto session = SBSession::sharedInstance();
  const auto user = session ? session->user() : nullptr;
  const auto services = SBProfileEditRules::servicesForSave(
      user ? user->services : QList<std::shared_ptr<QXKService>>(), values.youTube, values.instagram);
  // The second argument is true just in create mode with the instrument row present.
  const QStringList instruments = SBProfileEditRules::instrumentsForSave(
      values.instruments, createProfileMode_ && !SBSettings::sharedInstance().hideMusicOptions());
  // An unset date goes out as no birthday rather than as an invalid date.
  const std::optional<QDate> birthday = birthdayDate_.isValid() ? std::optional(birthdayDate_) : std::nullopt;
  session->updateUsernameAndBio(
      values.userName, values.bio, services, instruments, birthday,
      [weak = weakSelf(), block, nameChanged, bioChanged](const QVariant&,
                                                          const std::optional<platform::foundation::Error>& error) {
        block->end();
        const auto self = weak.lock();
        if (!self) return;
        TableView& table = self->editView_->editUserTableView();
        if (auto* row = headerRow(table, UserName); row && nameChanged) row->activityIndicator().stopAnimating();
        if (auto* row = headerRow(table, Bio); row && bioChanged) row->activityIndicator().stopAnimating();
        if (!error) {
          // Listeners hear of the save before the opener is told and closes the screen.
          platform::foundation::NotificationCenter::defaultCenter().post(profileUpdateNotification);
          if (self->editDelegate_.didFinishUserUpdate) self->editDelegate_.didFinishUserUpdate(*self);
          return;
        }
        // A new account goes on once the person has read why its profile was not saved.
        if (!self->createProfileMode_) return self->showError(error->description());
        auto alert = AlertController::make(sbAccountText("Error"), error->description(), AlertController::Style::Alert);
        alert->addAction(AlertAction::make(sbAccountText("OK"), AlertAction::Style::Default, [weak](AlertAction&) {
          const auto self = weak.lock();
          if (self && self->editDelegate_.didFinishUserUpdate) self->editDelegate_.didFinishUserUpdate(*self);
        }));
        self->present(alert, true);
      });
}

// Opens the picker with the current bounds, as layoutSubviews gives it no frame, and presets it to
// the known birthday if there is one.
void SBUserProfileEditViewController::showDatePicker() {
  fields_.endEditing();
  SBBirthdayPicker& picker = editView_->datePickerView();
  picker.open(editView_->bounds());
  if (birthdayDate_.isValid()) picker.datePicker().setDate(birthdayDate_);
  TableView& table = editView_->editUserTableView();
  QMarginsF insets = table.contentInset();
  // Without this space the birthday row, in the last section, might not scroll clear of the panel;
  // hideDatePicker sets it back to 0.
  insets.setBottom(SBBirthdayPicker::panelHeight);
  table.setContentInset(insets);
  table.scrollToRow({Birthday, 0}, TableView::ScrollPosition::Middle, true);
}

void SBUserProfileEditViewController::hideDatePicker() {
  SBBirthdayPicker& picker = editView_->datePickerView();
  // Each drag of the table calls this, so without the check every drag would reset the bottom
  // inset to 0 even with the picker closed.
  if (!picker.isOpen()) return;
  TableView& table = editView_->editUserTableView();
  QMarginsF insets = table.contentInset();
  insets.setBottom(0);
  table.setContentInset(insets);
  picker.close();
}
