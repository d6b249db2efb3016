// The photo step of the profile editing screen: choosing or taking a picture and its upload.
#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBUploadContent.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/people/SBProfilePicture.h"
#include "SonbrixKit/people/SBUserProfileEditPhotoCell.h"
#include "SonbrixKit/people/SBUserProfileEditView.h"
#include "SonbrixKit/people/SBUserProfileEditViewController.h"
#include "SonbrixKit/social/widgets/SBFeedImageView.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/views/ActivityIndicatorView.h"

using namespace platform::ui;
using platform::photos::ImagePickerController;

namespace {

void postScreenChanged(const void* element = nullptr) {
  platform::foundation::NotificationCenter::defaultCenter().post(accessibilityScreenChangedNotification, element);
}
}  // namespace

void SBUserProfileEditViewController::fillPhotoRow(SBUserProfileEditPhotoCell& cell) {
  // A reused cell can still carry the action from its last use; without the removal one tap would
  // run the handler more than once.
  cell.editPhotoButton().removeAllActions();
  cell.editPhotoButton().addAction(TouchUpInside, [this](Control&) { didPressEditPhotoButton(); });
  SBFeedImageView& picture = cell.userProfileImageView();
  const auto placeholder = sbImageNamed(QStringLiteral("FeedProfile"), QStringLiteral("png"));
  picture.setDefaultImage(placeholder);
  picture.setFailureImage(placeholder);
  // The last uploaded picture wins over the remote address, so a row filled again after scrolling
  // keeps showing it.
  if (!shownPicture_.isNull()) {
    picture.displayImageView().setImage(shownPicture_.bitmap());
  } else if (const auto session = SBSession::sharedInstance(); session && session->user()) {
    picture.loadImageAtURL(session->user()->profileImageUrl);
  }
  showPhotoRowStep(cell);
}

// The row's divider, icon and label follow the step; its button is an element only outside the photo step.
void SBUserProfileEditViewController::showPhotoRowStep(SBUserProfileEditPhotoCell& cell) {
  cell.lineLayer().setHidden(isInSelectPhotoMode_);
  cell.editPhotoIconImageView().setHidden(isInSelectPhotoMode_);
  cell.editPhotoButton().setIsAccessibilityElement(!isInSelectPhotoMode_);
  // Uses the edited name rather than the stored one, so a name not yet saved shows here; the
  // "Edit" label appears only in edit mode outside the photo step.
  cell.editPhotoLabel().setText(isInSelectPhotoMode_ || createProfileMode_ ? fields_.values().userName
                                                                           : sbAccountText("Edit"));
}

// Serves all three photo option sections, handing over one closure for each action. The row that
// leaves the step reads "Next" in create mode and "Done" in edit mode.
std::shared_ptr<TableViewCell> SBUserProfileEditViewController::photoOptionRow(TableView& table, int section) {
  return SBProfilePhotoStep::optionRow(table, section, sbAccountText(createProfileMode_ ? "Next" : "Done"), true,
                                       {.choosePhoto = [this] { didSelectChoosePhoto(); },
                                        .takePhoto = [this] { didSelectTakePhoto(); },
                                        .leave = [this] { didSelectDonePhoto(); }});
}

void SBUserProfileEditViewController::didPressEditPhotoButton() {
  // A press during the photo step is ignored; that step is left through its "Next" or "Done" row.
  if (!isInSelectPhotoMode_) handleTableReloadPhotoMode(true);
}

// A new account need not have a picture: someone without a camera or pictures goes
// on without one.
void SBUserProfileEditViewController::didSelectDonePhoto() { handleTableReloadPhotoMode(false); }

// Swaps the edit rows and the photo option rows within the table, which must be loaded. The early
// return matters: a swap to the step already shown would remove rows that the table does not have.
void SBUserProfileEditViewController::handleTableReloadPhotoMode(bool photoMode) {
  if (isInSelectPhotoMode_ == photoMode) return;
  TableView& table = editView_->editUserTableView();
  const auto editRows = editStepRows();
  const auto photoRows = SBProfilePhotoStep::rows();
  SBProfilePhotoStep::swapRows(table, photoMode ? editRows : photoRows, photoMode ? photoRows : editRows, [&] {
    // The flag changes inside the swap, because numberOfRows reads it and the count has to change
    // together with the rows. It also has to come before checkShouldShowDoneButton, which returns
    // early in create mode while the photo step is on.
    isInSelectPhotoMode_ = photoMode;
    if (photoMode) {
      navigationItem().setRightBarButtonItem(nullptr);
    } else {
      checkShouldShowDoneButton();
    }
  });
  // The photo row stays through both steps and is not swapped, so it is updated by hand if it is
  // on screen.
  auto* photoRow = static_cast<SBUserProfileEditPhotoCell*>(table.cellForRow({Photo, 0}));
  if (photoRow) showPhotoRowStep(*photoRow);
  // On leaving, the notification names the edit button, which showPhotoRowStep has just made an
  // element again. On entering, the button is no longer one, so no element is named and the post
  // waits for a later turn of the main queue.
  if (!photoMode) return postScreenChanged(photoRow ? &photoRow->editPhotoButton() : nullptr);
  platform::foundation::DispatchQueue::main().async([] { postScreenChanged(); });
}

void SBUserProfileEditViewController::didSelectChoosePhoto() { displayPhotoPickerForMode(0); }

void SBUserProfileEditViewController::didSelectTakePhoto() { displayPhotoPickerForMode(1); }

void SBUserProfileEditViewController::displayPhotoPickerForMode(int mode) {
  // Mode 0 comes from the Choose Photo action and mode 1 from Take Photo.
  present(SBProfilePicture::picker(mode, this), true);
}

void SBUserProfileEditViewController::imagePickerControllerDidCancel(ImagePickerController& picker) {
  // Detached first, so the picker has no delegate to call while it is being dismissed.
  picker.setDelegate(nullptr);
  picker.dismiss(true);
}

void SBUserProfileEditViewController::imagePickerControllerDidFinishPicking(
    ImagePickerController& picker, const platform::photos::ImagePickerResult& result) {
  picker.setDelegate(nullptr);
  const auto scaled = SBProfilePicture::scaledToFit(result.originalImage);
  // The upload waits until the picker is gone, since a file that cannot be prepared presents an
  // alert on this same controller. The scaled picture is captured by value, as result need not
  // outlive this call.
  picker.dismiss(true, [weak = weakSelf(), scaled] {
    if (const auto self = weak.lock()) self->uploadProfilePicture(scaled);
  });
}

// A picture that cannot be scaled or written is not uploaded: an older file would
// go in its place.
void SBUserProfileEditViewController::uploadProfilePicture(const platform::image::Image& picture) {
  const QUrl file = SBProfilePicture::write(picture);
  if (file.isEmpty()) return showError(sbAccountText("The picture could not be prepared for upload"));
  auto* photoRow = static_cast<SBUserProfileEditPhotoCell*>(editView_->editUserTableView().cellForRow({Photo, 0}));
  if (photoRow) photoRow->activityIndicator().startAnimating();
  const auto session = SBSession::sharedInstance();
  // Progress is ignored; the row's spinner is the only sign of the upload. The completion looks
  // the row up again instead of reusing photoRow, because the cell may have scrolled away or been
  // reused by then.
  session->updateProfilePicture(
      SBUploadContent::from(file, SBProfilePicture::contentType), [](double) {},
      [weak = weakSelf(), picture](const QVariant&, const std::optional<platform::foundation::Error>& error) {
        const auto self = weak.lock();
        if (!self) return;
        TableView& table = self->editView_->editUserTableView();
        auto* row = static_cast<SBUserProfileEditPhotoCell*>(table.cellForRow({Photo, 0}));
        if (row) row->activityIndicator().stopAnimating();
        self->didChoosePhoto_ = true;
        if (error) return self->showError(error->description());
        // Kept on success alone, so after a failed upload the row goes on showing the earlier
        // picture.
        self->shownPicture_ = picture;
        if (row) row->userProfileImageView().displayImageView().setImage(picture.bitmap());
        // Once the photo step has been left, this section has 0 rows and there is nothing to
        // reload.
        if (table.cellForRow({DonePhoto, 0})) table.reloadRows({{DonePhoto, 0}});
      });
}

// Also reports failed saves in edit mode; OK has no handler of its own, so the person stays on the
// screen.
void SBUserProfileEditViewController::showError(const QString& message) {
  auto alert = AlertController::make(sbAccountText("Error"), message, AlertController::Style::Alert);
  alert->addAction(AlertAction::make(sbAccountText("OK"), AlertAction::Style::Default));
  present(alert, true);
}
