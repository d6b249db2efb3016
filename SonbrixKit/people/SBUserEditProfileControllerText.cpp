// The bio row, the instrument strip, the keyboard and the save of the earlier profile editor.
#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/account/SBKeyboardInset.h"
#include "SonbrixKit/account/SBUserSignInButtonCell.h"
#include "SonbrixKit/core/foundation/SBDevice.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/people/SBProfileEditRules.h"
#include "SonbrixKit/people/SBUserEditProfileCatInfoOptionTypeCell.h"
#include "SonbrixKit/people/SBUserEditProfileController.h"
#include "SonbrixKit/people/SBUserEditProfileView.h"
#include "platform/ui/controllers/InteractionBlock.h"

#include <cmath>

using namespace platform::ui;

// Compares heights rounded up, so that typing which does not change the row's whole-point height
// costs no layout: 60.2 and 60.9 both give 61 and return early. bioHeight_ is only read here. The
// empty update pair makes the table ask for its row heights again without reloading cells, which
// leaves the field being typed in alone.
void SBUserEditProfileController::fitBioRow() {
  TableView& table = editView_->editUserTableView();
  if (std::ceil(bioRowHeight(table.bounds().width())) == std::ceil(bioHeight_)) return;
  table.beginUpdates();
  table.endUpdates();
}

// With the fixed height the text plays no part, so fitBioRow finds nothing to change once
// bioHeight_ is 44.
double SBUserEditProfileController::bioRowHeight(double tableWidth) const {
  return SBDevice::isiPhone4() ? 44 : SBProfileEditRules::bioRowHeight(fields_.values().bio, tableWidth);
}

int SBUserEditProfileController::numberOfItems(CollectionView& strip, int) {
  // A strip's tag is the number of the table section it sits in.
  return strip.tag() == Instruments ? SBProfileEditFields::instrumentCount() : 20;
}

std::shared_ptr<CollectionViewCell> SBUserEditProfileController::cellForItem(CollectionView& strip,
                                                                             const IndexPath& item) {
  auto cell = strip.dequeueReusableCell(SBUserEditProfileCatInfoOptionTypeCell::cellReuseIdentifier);
  // A dequeued cell may still show another instrument, so the tile is set up on every request.
  fields_.showTile(*cell, item.row);
  return cell;
}

void SBUserEditProfileController::didSelectItem(CollectionView& strip, const IndexPath& item) {
  // The choice is kept in fields_, where didPressSaveButton reads it, and not in this controller.
  fields_.toggleInstrument(strip, item);
}

std::optional<QMarginsF> SBUserEditProfileController::insetForSection(CollectionView&, int) {
  // The negative left margin starts the tiles 8 points further left.
  return QMarginsF(-8, 0, 0, 0);
}

// The keyboard covers the table's bottom; the row being edited moves to the middle.
void SBUserEditProfileController::keyboardDidShow(const Notification& notification) {
  SBBaseViewController::keyboardDidShow(notification);
  TableView& table = editView_->editUserTableView();
  // The inset comes before the scroll, so that the middle is worked out for the part of the table
  // left uncovered.
  SBKeyboardInset::keyboardDidShow(notification, view(), table);
  // Zero is the photo section, which has no text field, so it can stand for no field being edited.
  if (const int section = fields_.editedSection())
    table.scrollToRow({section, 0}, TableView::ScrollPosition::Middle, true);
}

void SBUserEditProfileController::keyboardWillHide(const Notification& notification) {
  SBBaseViewController::keyboardWillHide(notification);
  SBKeyboardInset::keyboardWillHide(editView_->editUserTableView());
}

// Null when the table has no cell for the Done row; both uses in the save test for it.
SBUserSignInButtonCell* SBUserEditProfileController::submitCell() const {
  return static_cast<SBUserSignInButtonCell*>(editView_->editUserTableView().cellForRow({Submit, 0}));
}

void SBUserEditProfileController::didPressSaveButton() {
  // Editing ends before the values are read below, so the save works on finished input.
  fields_.endEditing();
  // Shared with the completion handler, which keeps the block alive until the service answers.
  auto block = std::make_shared<InteractionBlock>();
  if (auto* row = submitCell()) row->setWorking(true);
  const auto session = SBSession::sharedInstance();
  const auto user = session->user();
  // Without a signed-in user the handles are merged into an empty list.
  const auto services =
      SBProfileEditRules::servicesForSave(user ? user->services : QList<std::shared_ptr<QXKService>>(),
                                          fields_.values().youTube, fields_.values().instagram);
  // The second argument is the setting turned round: true while music options are not hidden.
  const QStringList instruments = SBProfileEditRules::instrumentsForSave(
      fields_.values().instruments, !SBSettings::sharedInstance().hideMusicOptions());
  session->updateUsernameAndBio(
      fields_.values().userName, fields_.values().bio, services, instruments, std::nullopt,
      [weak = weakSelf(), block](const QVariant&, const std::optional<platform::foundation::Error>& error) {
        // Ended before the check on self, so interaction comes back even if the editor no longer
        // exists.
        block->end();
        const auto self = weak.lock();
        if (!self) return;
        if (auto* row = self->submitCell()) row->setWorking(false);
        if (!error) return self->finishUpdate();
        // The account exists either way: the sign-up goes on once the person has read
        // that the profile was not saved.
        self->showError(error->description(), {}, [weak] {
          if (const auto shown = weak.lock()) shown->finishUpdate();
        });
      });
}

// Reached once per save, directly on success or through the alert on failure. A delegate without a
// callback is allowed.
void SBUserEditProfileController::finishUpdate() {
  if (editDelegate_.didFinishUpdate) editDelegate_.didFinishUpdate(*this);
}
