// What the user does with one grid cell: a tap leads through the camera and
// microphone permissions and the free-space check to the camera, a recorded cell
// offers recording again or deleting, and the guide video is zoomed and turned in
// its cell.
#include "studio/editor/SBVocalyneEditorController.h"

#include "platform/foundation/FileSystemSpace.h"
#include "platform/foundation/Localization.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/lists/TableView.h"
#include "studio/common/SBAppPermissionCell.h"
#include "studio/editor/SBVideoTimeControl.h"
#include "studio/editor/SBVideoTimeTrimmerControl.h"
#include "studio/editor/SBVocalyneEditorTrimClipMenu.h"
#include "studio/editor/SBVocalyneEditorTrimMenu.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/preview/SBVocalyneClipVideoPlayerView.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBCameraView.h"

#include <QDir>

#include <numbers>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// Each path here works on `selectedRecordView_`, which `handleTapGesture` fills and the later
// steps read after alerts, permission answers and space checks. A tap on an empty cell ends in
// `openCameraForSelectedCell`, directly or by way of the permission card, whose callbacks return
// through `checkVideoAndAudioPermissions`. The card also serves the photo library, and
// `permissionsIsPhoto_` decides which of the two flows its row numbers belong to. Both ways to the
// camera clear the old trim state before the segue. The zoom and turn handlers at the end stand
// apart and pass slider values to the guide video's view.
QString cellActionsText(const char* key) { return localizedString(QString::fromLatin1(key)); }

// The title is a localization key and gets translated, while the image name is passed on
// unchanged.
QVariantMap cellActionsPermissionRow(const char* title, const char* image) {
  return {{SBAppPermissionView::buttonTitleKey, cellActionsText(title)},
          {SBAppPermissionView::buttonImageKey, QString::fromLatin1(image)}};
}

// Limited access counts as authorized, so a user who shared just part of the library goes on
// without an alert.
bool cellActionsPhotoLibraryAuthorized(platform::photos::AuthorizationStatus status) {
  using platform::photos::AuthorizationStatus;
  return status == AuthorizationStatus::Authorized || status == AuthorizationStatus::Limited;
}

// Both rights are needed: with the camera granted and the microphone refused the result is false,
// and the user stays with the permission card.
bool cellActionsCameraAndMicrophoneAuthorized() {
  return SBCameraView::isCameraVideoAuthorized() && SBCameraView::isCameraMicAuthorized();
}

// An alert whose one "OK" opens the app's page of the system settings.
std::shared_ptr<AlertController> cellActionsSettingsAlert(const QString& title, const QString& message) {
  auto alert = AlertController::make(title, message, AlertController::Style::Alert);
  alert->addAction(AlertAction::make(cellActionsText("OK"), AlertAction::Style::Cancel, [](AlertAction&) {
    const QUrl settings(Application::openSettingsURLString);
    // The URL is tried first, so "OK" merely closes the alert where the settings page cannot be
    // opened.
    if (Application::shared().canOpenURL(settings)) Application::shared().openURL(settings);
  }));
  return alert;
}
}  // namespace

// ---------------------------------------------------------------------------------
// Choosing a cell.

void SBVocalyneEditorController::setupRecordViewSelection() {
  // Every cell gets a recognizer of its own, because outside custom frames `handleTapGesture`
  // finds the cell by comparing it with the recognizer's view.
  for (const auto& cell : recordingVideoViews()) {
    cell->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(
        [this](GestureRecognizer& recognizer) { handleTapGesture(recognizer); }));
  }
}

// While the volume is being set the cells take no touches, so the tap recognizers added above stay
// silent. Passing false brings them back.
void SBVocalyneEditorController::setupRecordViewSelectionForVolume(bool volume) {
  for (const auto& cell : recordingVideoViews()) cell->setUserInteractionEnabled(!volume);
}

void SBVocalyneEditorController::handleTapGesture(GestureRecognizer& recognizer) {
  // A tap counts once, when it ends. In guide video confirmation mode it is dropped before the tip
  // is hidden or the selection changes.
  if (recognizer.state() != GestureRecognizer::State::Ended || currentMode_ == GuideVideoConfirmationMode) return;
  mainEditorView().hideTip();
  SBVocalyneVideoView& grid = gridView();
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  std::shared_ptr<SBRecordedVideoView> chosen;
  if (project && project->isCustomFrame()) {
    // A cell's rectangle holds more than its shape: the clip under the finger decides.
    const auto clip = project->clipAssetAtPoint(recognizer.locationInView(&grid), grid.bounds().size());
    // The clip is matched to its cell by identity. The test on `clip` matters: without it a point
    // outside every shape could match a cell that has no asset.
    for (const auto& cell : recordingVideoViews()) {
      if (clip && cell->videoAsset() == clip) chosen = cell;
    }
  } else {
    for (const auto& cell : recordingVideoViews()) {
      if (cell.get() == recognizer.view()) chosen = cell;
    }
  }
  // A tap between the shapes of a shaped layout chooses nothing.
  if (!chosen) return;
  // The selection is set before the branches below because the option sheet, the permission card
  // and the delete alert all act on it later, when the tap is long over.
  selectedRecordView_ = chosen;
  if (selectedRecordView_->isRecorded()) return showGridOptionsView();
  if (!cellActionsCameraAndMicrophoneAuthorized())
    return showCameraPermissionView("Camera Access", "Microphone Access");
  openCameraForSelectedCell();
}

void SBVocalyneEditorController::showGridOptionsView() {
  auto sheet = AlertController::make(cellActionsText("Select Option"), QString(), AlertController::Style::ActionSheet);
  // The rights are checked again here, since a cell that already holds a recording reaches this
  // sheet without the check made for empty cells.
  sheet->addAction(AlertAction::make(cellActionsText("Record"), AlertAction::Style::Default, [this](AlertAction&) {
    if (!cellActionsCameraAndMicrophoneAuthorized())
      return showCameraPermissionView("Enable Camera", "Enable Microphone");
    openCameraForSelectedCell();
  }));
  sheet->addAction(AlertAction::make(cellActionsText("Delete"), AlertAction::Style::Destructive,
                                     [this](AlertAction&) { handleDeleteSelectedGrid(); }));
  // Cancelling drops the selection, so no later callback can act on a cell the user has turned
  // away from.
  sheet->addAction(AlertAction::make(cellActionsText("Cancel"), AlertAction::Style::Cancel,
                                     [this](AlertAction&) { selectedRecordView_.reset(); }));
  // On a pad the sheet is a popover and needs a place to point at. The cell's frame is in its
  // parent's coordinates, so it is converted to the controller's view; without a parent the frame
  // is used as it is.
  if (traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad && selectedRecordView_) {
    const View* cellParent = selectedRecordView_->superview();
    sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
    sheet->popoverAnchor() = {viewPointer(), cellParent ? cellParent->convertRect(selectedRecordView_->frame(), &view())
                                                        : selectedRecordView_->frame()};
  }
  present(sheet, true);
}

void SBVocalyneEditorController::handleDeleteSelectedGrid() {
  auto alert =
      AlertController::make(cellActionsText("Delete"), cellActionsText("Are you sure you want to delete this video?"),
                            AlertController::Style::Alert);
  alert->addAction(AlertAction::make(cellActionsText("Cancel"), AlertAction::Style::Cancel));
  alert->addAction(AlertAction::make(cellActionsText("Delete"), AlertAction::Style::Destructive, [this](AlertAction&) {
    // The selection is read when the button is pressed, not when the alert is built, so it may be
    // empty by then.
    if (!selectedRecordView_) return;
    // The recording is erased before the thumbnail is refreshed, so that the cell redraws from the
    // emptied clip. The selection is released after its last use.
    if (const auto& clip = selectedRecordView_->videoAsset()) clip->eraseRecording();
    selectedRecordView_->updateThumbnailDisplay();
    selectedRecordView_.reset();
    const auto project = SBVocalyneAsset::workingVocalyneAsset();
    // The grid's background is rebuilt with the project's current filter, or with filter number 0
    // when there is no working project.
    gridView().updateBackgroundImageForFilter(project ? qint32(project->filterType()) : 0);
  }));
  present(alert, true);
}

// ---------------------------------------------------------------------------------
// On to the camera.

void SBVocalyneEditorController::openCameraForSelectedCell() {
  // Too little space does not end the flow: the alert takes over, and its "Continue" performs the
  // same two steps as below without measuring again.
  if (!availableDiskSpace(cameraFreeSpaceNeeded)) return showLoadDiskAlert();
  checkTrimMenuHandling();
  performSegue(showCameraSegue, QVariant());
}

void SBVocalyneEditorController::checkVideoAndAudioPermissions() {
  // Called after each permission answer. While one of the two rights is missing it does nothing
  // and the card stays up; once both are there it closes the card and opens the camera.
  if (!cellActionsCameraAndMicrophoneAuthorized()) return;
  mainEditorView().showPermissionView(false, true);
  openCameraForSelectedCell();
}

bool SBVocalyneEditorController::availableDiskSpace(quint64 bytes) const {
  const auto available = platform::foundation::FileSystemSpace::availableBytes(QDir::homePath());
  // An unknown or negative amount counts as no space. The sign is tested before the cast because
  // -1 as an unsigned 64-bit number would be enormous and pass. The comparison is strict: exactly
  // `bytes` free is not enough.
  return available && *available >= 0 && quint64(*available) > bytes;
}

void SBVocalyneEditorController::showLoadDiskAlert() {
  auto alert = AlertController::make(
      cellActionsText("Low Storage Space"),
      cellActionsText(
          "You have low storage space available on your device so saving this video may not work, continue?"),
      AlertController::Style::Alert);
  alert->addAction(AlertAction::make(cellActionsText("Cancel"), AlertAction::Style::Cancel));
  // The trim state is cleared here as well, since `openCameraForSelectedCell` returned before
  // doing so.
  alert->addAction(AlertAction::make(cellActionsText("Continue"), AlertAction::Style::Default, [this](AlertAction&) {
    checkTrimMenuHandling();
    performSegue(showCameraSegue, QVariant());
  }));
  present(alert, true);
}

void SBVocalyneEditorController::checkTrimMenuHandling() {
  reviewTrimBehindMenu_.reset();  // the next take is trimmed afresh
  SBVideoTimeTrimmerControl& trimmer = trimMenu().timeControl();
  // A set image delegate marks a trimmer that has been loaded; without one there is nothing to
  // clear. The delegate goes first, then the times, and the reload comes last so that it sees the
  // emptied state.
  if (!trimmer.imageDelegate()) return;
  trimmer.setImageDelegate({});
  trimmer.setTotalTimeValue(0);
  trimmer.setTrimmingVideoTotalTimeValue(0);
  trimmer.reloadTimeData();
}

// Does for the clip strip what `checkTrimMenuHandling` does for the trimmer, with one time value
// instead of two. It leaves `reviewTrimBehindMenu_` alone.
void SBVocalyneEditorController::checkClipTrimMenuHandling() {
  SBVideoTimeControl& strip = trimMenu().trimClipTimeControl().timeControl();
  if (!strip.imageDelegate()) return;
  strip.setImageDelegate({});
  strip.setTotalTimeValue(0);
  strip.reloadTimeData();
}

// ---------------------------------------------------------------------------------
// The permission card.

void SBVocalyneEditorController::showCameraPermissionView(const char* cameraRow, const char* microphoneRow) {
  SBAppPermissionView* card = mainEditorView().permissionView();
  if (!card) return;
  // Set before the card is filled and shown, because the card's callbacks use this flag to tell
  // camera and microphone rows from the photo row.
  permissionsIsPhoto_ = false;
  card->setPermissionViewWithTitle(getCameraHeaderString());
  // The order is fixed: row 0 is the camera and row 1 the microphone, and the callbacks below rely
  // on those numbers.
  card->setPermissionViewWithButtons({cellActionsPermissionRow(cameraRow, "EnableCamera"),
                                      cellActionsPermissionRow(microphoneRow, "EnableMicrophone")});
  mainEditorView().showPermissionView(true, true);
}

// Tells whether a row's right has been given, read afresh from the system each time, so reloading
// a row is enough to update it. Unknown rows answer false.
bool SBVocalyneEditorController::sbAppPermissionViewButtonAtIndexSelected(qint64 index) {
  if (permissionsIsPhoto_)
    return index == 0 && cellActionsPhotoLibraryAuthorized(platform::photos::PhotoLibrary::authorizationStatus());
  if (index == 0) return SBCameraView::isCameraVideoAuthorized();
  if (index == 1) return SBCameraView::isCameraMicAuthorized();
  return false;
}

void SBVocalyneEditorController::sbAppPermissionViewDidSelectButton(qint64 index) {
  if (permissionsIsPhoto_) {
    // Cancelling the photo request leaves the selected cell alone; cancelling the camera request
    // below also drops it.
    if (index == SBAppPermissionView::cancelButtonIndex) return mainEditorView().showPermissionView(false, true);
    return askPhotoLibraryPermission();
  }
  if (index == SBAppPermissionView::cancelButtonIndex) {
    selectedRecordView_.reset();
    return mainEditorView().showPermissionView(false, true);
  }
  if (index != 0 && index != 1) return;
  // Both rights may have been given since the card appeared. The tapped row is then refreshed and
  // the flow goes on without asking.
  if (cellActionsCameraAndMicrophoneAuthorized()) {
    if (SBAppPermissionView* card = mainEditorView().permissionView()) {
      card->permissionTableView().reloadRows({{0, int(index)}});
    }
    return checkVideoAndAudioPermissions();
  }
  askPermissionOfRow(index);
}

// A right refused earlier can only be given in the system settings; an undecided one
// is asked for, and the card shows the answer.
void SBVocalyneEditorController::askPermissionOfRow(qint64 row) {
  const bool microphone = row == 1;
  const bool undetermined = microphone ? SBCameraView::isCameraMicAuthorizationUndetermined()
                                       : SBCameraView::isCameraVideoAuthorizationUndetermined();
  const bool granted = microphone ? SBCameraView::isCameraMicAuthorized() : SBCameraView::isCameraVideoAuthorized();
  // A row that is already granted passes this test. With the camera granted and the microphone
  // undecided, tapping row 0 reloads that row after the answer, and the card stays because the
  // second right is missing.
  if (!undetermined && !granted) return showCameraAccessAlert();
  // The answer can arrive after the editor is gone, hence the weak pointer. Its bool is ignored:
  // the row and the next step both read the actual authorization state.
  const auto answered = [this, row, weak = weak_from_this()](bool) {
    if (weak.expired()) return;
    if (SBAppPermissionView* card = mainEditorView().permissionView()) {
      card->permissionTableView().reloadRows({{0, int(row)}});
    }
    checkVideoAndAudioPermissions();
  };
  if (microphone) return SBCameraView::requestCameraMicAuthorizationWithCompletion(answered);
  SBCameraView::requestCameraVideoAuthorizationWithCompletion(answered);
}

void SBVocalyneEditorController::askPhotoLibraryPermission() {
  using platform::photos::PhotoLibrary;
  // Shared by the direct path and the answered request. It holds a plain `this`, so the
  // asynchronous path must check the weak pointer before calling it.
  const auto goOn = [this] {
    mainEditorView().showPermissionView(false, true);
    showNonLoggedInShareOptionsMenu();
  };
  if (cellActionsPhotoLibraryAuthorized(PhotoLibrary::authorizationStatus())) return goOn();
  PhotoLibrary::requestAuthorization(
      [this, weak = weak_from_this(), goOn](platform::photos::AuthorizationStatus status) {
        if (weak.expired()) return;
        if (!cellActionsPhotoLibraryAuthorized(status)) return showPhotoLibraryAlert();
        goOn();
      });
}

void SBVocalyneEditorController::showCameraAccessAlert() {
  present(cellActionsSettingsAlert(
              cellActionsText("Camera and Microphone"),
              cellActionsText(
                  "You need to allow access to your camera and microphone for this app, please go to INFORMATION > "
                  "CAMERA, MICROPHONE & PHOTOS")),
          true);
}

void SBVocalyneEditorController::showPhotoLibraryAlert() {
  const QString message = cellActionsText("You need to allow access to your photos for this app, please go to") +
                          QLatin1Char('\n') + cellActionsText("INFORMATION > CAMERA, MICROPHONE & PHOTOS") +
                          QLatin1Char('\n') + cellActionsText("to allow access to them");
  present(cellActionsSettingsAlert(cellActionsText("Camera Roll"), message), true);
}

// ---------------------------------------------------------------------------------
// The guide video's placement in its cell.

void SBVocalyneEditorController::didChangeZoomValue() {
  // The tip is hidden here, and the zoom itself is left to the finishing handler, so both events
  // apply the slider's value in the same way.
  mainEditorView().hideTip();
  didChangeFinishZoomValue();
}

void SBVocalyneEditorController::didChangeFinishZoomValue() {
  if (!guideVideoPlayView_) return;
  guideVideoPlayView_->zoomValueChange(trimMenu().trimClipTimeControl().zoomSlider().value());
}

void SBVocalyneEditorController::didSelectRotateButton() {
  mainEditorView().hideTip();
  if (!guideVideoPlayView_) return;
  // One press is a quarter turn, so four presses (4 × π/2 = 2π) make a full one.
  guideVideoPlayView_->rotateMaskingLayerByAngle(std::numbers::pi / 2);
  Slider& zoom = trimMenu().trimClipTimeControl().zoomSlider();
  // The smallest ratio is read again after the turn, and the slider's minimum is set before its
  // value, so that the value is placed in the range belonging to the new position.
  zoom.setMinimumValue(float(guideVideoPlayView_->getMininumRatioValue()));
  zoom.setValue(float(guideVideoPlayView_->ratioValue()));
}
