// The photo step of the earlier profile editor: picking a picture, and uploading it on "Next".
#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/core/records/SBUploadContent.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/people/SBProfilePicture.h"
#include "SonbrixKit/people/SBUserEditProfileController.h"
#include "SonbrixKit/people/SBUserEditProfilePhotoCell.h"
#include "SonbrixKit/people/SBUserEditProfileView.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ActivityIndicatorView.h"

#include <QFileInfo>

using namespace platform::ui;
using platform::photos::ImagePickerController;

// Returns null when the table has no cell for the row, so callers test the result. The cast relies
// on the row in section Photo always being this cell type.
SBUserEditProfilePhotoCell* SBUserEditProfileController::photoRow() const {
  return static_cast<SBUserEditProfilePhotoCell*>(editView_->editUserTableView().cellForRow({Photo, 0}));
}

void SBUserEditProfileController::fillPhotoRow(SBUserEditProfilePhotoCell& cell) {
  // Earlier actions go first, because filling the same cell twice would otherwise open the photo
  // step twice per tap.
  cell.editPhotoButton().removeAllActions();
  cell.editPhotoButton().addAction(TouchUpInside, [this](Control&) { didPressEditPhotoButton(); });
  SBFeedImageView& picture = cell.userProfileImageView();
  picture.displayImageView().setImage(selectedAvatarImage_.bitmap());
  // In the photo step the picture itself takes touches and the screen reader's focus; in the edit
  // step the button has that focus instead, so the two are not both read out.
  picture.setIsAccessibilityElement(isInSelectPhotoMode_);
  picture.setUserInteractionEnabled(isInSelectPhotoMode_);
  cell.editPhotoButton().setIsAccessibilityElement(!isInSelectPhotoMode_);
  // The name stands under the picture only in the photo step, as the edit step has a field for it.
  cell.editPhotoLabel().setText(isInSelectPhotoMode_ ? fields_.values().userName : QString());
  showPhotoRowStep(cell);
}

// Kept apart from fillPhotoRow so that a step change can restyle the row already on screen. It
// reads isInSelectPhotoMode_, so the flag must be up to date before the call.
void SBUserEditProfileController::showPhotoRowStep(SBUserEditProfilePhotoCell& cell) {
  cell.lineLayer().setHidden(isInSelectPhotoMode_);
  cell.editPhotoIconImageView().setHidden(isInSelectPhotoMode_);
}

std::shared_ptr<TableViewCell> SBUserEditProfileController::photoOptionRow(TableView& table, int section) {
  // The leave action goes to didSelectDonePhoto, which chooses between uploading and simply moving
  // on.
  return SBProfilePhotoStep::optionRow(table, section, sbAccountText("Next"), true,
                                       {.choosePhoto = [this] { didSelectChoosePhoto(); },
                                        .takePhoto = [this] { didSelectTakePhoto(); },
                                        .leave = [this] { didSelectDonePhoto(); }});
}

void SBUserEditProfileController::didPressEditPhotoButton() {
  if (!isInSelectPhotoMode_) handleTableReloadPhotoMode(true);
}

void SBUserEditProfileController::handleTableReloadPhotoMode(bool photoMode) {
  // The row lists below come from the current step, not from the argument, so asking for the step
  // already shown would switch to the other one.
  if (isInSelectPhotoMode_ == photoMode) return;
  // Going from the photo step to the edit step, the flag is still true here: the photo rows leave
  // and the edit rows enter.
  const auto leaving = isInSelectPhotoMode_ ? SBProfilePhotoStep::rows() : editStepRows();
  const auto entering = isInSelectPhotoMode_ ? editStepRows() : SBProfilePhotoStep::rows();
  // The flag changes inside swapRows, after both lists are built. The lambda captures by
  // reference, so it must run before this method returns.
  SBProfilePhotoStep::swapRows(editView_->editUserTableView(), leaving, entering,
                               [&] { isInSelectPhotoMode_ = photoMode; });
  // The photo row is in neither list's role of being rebuilt here; it is restyled in place, after
  // the flag has changed.
  if (auto* row = photoRow()) showPhotoRowStep(*row);
  // Tells the screen reader that the content has been replaced, so that it looks at the new rows.
  platform::foundation::NotificationCenter::defaultCenter().post(accessibilityScreenChangedNotification);
}

void SBUserEditProfileController::didSelectChoosePhoto() { displayPhotoPickerForMode(0); }

void SBUserEditProfileController::didSelectTakePhoto() { displayPhotoPickerForMode(1); }

// The mode is 0 for choosing and 1 for taking a picture. This controller becomes the picker's
// delegate, so the outcome arrives in one of the two imagePickerController methods below.
void SBUserEditProfileController::displayPhotoPickerForMode(int mode) {
  present(SBProfilePicture::picker(mode, this), true);
}

void SBUserEditProfileController::imagePickerControllerDidCancel(ImagePickerController& picker) {
  // Detached before the dismissal, so that the picker reports nothing more to this controller.
  picker.setDelegate(nullptr);
  picker.dismiss(true);
}

// The chosen picture is shown and kept for "Next", which uploads it.
void SBUserEditProfileController::imagePickerControllerDidFinishPicking(
    ImagePickerController& picker, const platform::photos::ImagePickerResult& result) {
  picker.setDelegate(nullptr);
  // Scaled now and captured by value, because the result is only a reference and the closure below
  // runs once the picker is gone.
  const auto scaled = SBProfilePicture::scaledToFit(result.originalImage);
  picker.dismiss(true, [weak = weakSelf(), scaled] {
    const auto self = weak.lock();
    if (!self) return;
    // A null image leaves the picture shown so far in place.
    if (!scaled.isNull()) self->selectedAvatarImage_ = scaled;
    self->setProfileImageLinkWithImage(scaled);
    self->didChoosePhoto_ = true;
    TableView& table = self->editView_->editUserTableView();
    // The reload is skipped when the table has no cell for the Next row.
    if (table.cellForRow({DonePhoto, 0})) table.reloadRows({{DonePhoto, 0}});
    if (auto* row = self->photoRow())
      row->userProfileImageView().displayImageView().setImage(self->selectedAvatarImage_.bitmap());
  });
}

// Only a file this editor wrote is uploaded: an older one may be another account's picture.
void SBUserEditProfileController::setProfileImageLinkWithImage(const platform::image::Image& picture) {
  // Each choice replaces the previous file's URL, so Next uploads the latest picture.
  profileImageFile_ = SBProfilePicture::write(picture);
}

// A new account need not have a picture: someone without a camera or pictures goes
// on without one.
void SBUserEditProfileController::didSelectDonePhoto() {
  // An empty URL means that no picture was written; the second test covers a file that has since
  // gone from disk. Both lead straight to the edit step with no upload.
  if (profileImageFile_.isEmpty() || !QFileInfo::exists(profileImageFile_.toLocalFile()))
    return handleTableReloadPhotoMode(false);
  uploadProfilePicture();
}

// The edit step follows the upload whatever its outcome; a failure is told first.
void SBUserEditProfileController::uploadProfilePicture() {
  if (auto* row = photoRow()) row->activityIndicator().startAnimating();
  // Progress is ignored, as the row shows only a spinner. The weak reference lets the editor go
  // away while the upload is still running.
  SBSession::sharedInstance()->updateProfilePicture(
      SBUploadContent::from(profileImageFile_, SBProfilePicture::contentType), [](double) {},
      [weak = weakSelf()](const QVariant&, const std::optional<platform::foundation::Error>& error) {
        const auto self = weak.lock();
        if (!self) return;
        // The row is looked up again, since the table may have replaced or dropped its cell during
        // the upload.
        if (auto* row = self->photoRow()) row->activityIndicator().stopAnimating();
        if (!error) return self->handleTableReloadPhotoMode(false);
        // The step changes as soon as the alert is on screen, so the edit rows are ready behind it
        // and OK has nothing left to do.
        self->showError(error->description(),
                        [weak] {
                          if (const auto shown = weak.lock()) shown->handleTableReloadPhotoMode(false);
                        },
                        {});
      });
}

// The two callbacks serve different callers: a failed upload moves on when the alert appears, a
// failed save only when it is answered.
void SBUserEditProfileController::showError(const QString& message, std::function<void()> presented,
                                            std::function<void()> answered) {
  auto alert = AlertController::make(sbAccountText("Error"), message, AlertController::Style::Alert);
  alert->addAction(AlertAction::make(sbAccountText("OK"), AlertAction::Style::Default,
                                     [answered = std::move(answered)](AlertAction&) {
                                       // Callers may pass an empty function, and calling an empty
                                       // std::function throws.
                                       if (answered) answered();
                                     }));
  present(alert, true, std::move(presented));
}
