/*
 * Handles what the camera screen offers around a take: tips, flash and camera switch, zoom, choice
 * of the cell, microphone rate and the settings screens. Most button handlers first clear the
 * headphone panel and the tips, then change the camera view or a setting and bring the bars in
 * line with it. Screens that need the camera's resources open from the completion of
 * coverAndRelease, get their values in prepareForSegue, and lead back to reloadCamera when they
 * close. A tap on the preview goes through tapReachesPreview before it may zoom or change the cell
 * that recordVideoView_ points to.
 */
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/audio/SBMetronomeMixer.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBCenteredScrollView.h"
#include "studio/common/SBMediaPickerScreenInput.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBCameraBottomBar.h"
#include "studio/recording/SBCameraController.h"
#include "studio/recording/SBCameraControllerDelegate.h"
#include "studio/recording/SBCameraHeadPhoneView.h"
#include "studio/recording/SBCameraMenuOverlayView.h"
#include "studio/recording/SBCameraPanelStyle.h"
#include "studio/recording/SBCameraProjectVideo.h"
#include "studio/recording/SBCameraRecordCell.h"
#include "studio/recording/SBCameraScreenPreview.h"
#include "studio/recording/SBCameraStopOptionView.h"
#include "studio/recording/SBCameraTimeDisplay.h"
#include "studio/recording/SBCameraTipView.h"
#include "studio/recording/SBCameraTopBar.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBMainCameraView.h"
#include "studio/recording/SBMetronome.h"

#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// Used when another action clears the tip; the tip's own cancel button fades it with fadeSeconds
// instead.
constexpr double tipHideSeconds = 0.3;
// Points of the grid shown around the current cell when zoomed on it.
constexpr double cameraZoomCellMargin = 5;

// The metronome's beats per bar as the info label shows them; anything but 1 to 3 reads "4/4".
QString signatureText(long long signature) {
  // So 3 reads "3/4", while 0, 4 and 6 all read "4/4".
  return signature >= 1 && signature <= 3 ? QStringLiteral("%1/4").arg(signature) : QStringLiteral("4/4");
}
}  // namespace

// "02:15" becomes "02 Minutes, 15 Seconds" in the current language, with leading zeros kept.
// "1:02:15" splits into three parts and comes back unchanged.
QString SBCameraController::accessibilityLabelForTimeString(const QString& time) {
  const QStringList parts = time.split(QLatin1Char(':'));
  if (parts.size() != 2) return time;
  return QStringLiteral("%1 %2, %3 %4")
      .arg(parts[0], localizedString(QStringLiteral("Minutes")), parts[1], localizedString(QStringLiteral("Seconds")));
}

// Tips and hints.

void SBCameraController::checkHideCameraTip() {
  // Can be called at any time: a hidden tip is left alone, and its timer animation is stopped
  // before a visible one fades. The pop-up hint is hidden in either case.
  SBCameraTipView& tip = mainCameraView_->cameraTipView();
  if (!tip.isHidden()) {
    tip.timerAnimationView().stopAnimating();
    sbFadeCameraPanelOut(tip, tipHideSeconds);
  }
  mainCameraView_->hideTip();
}

void SBCameraController::didPressCameraTipCancel() {
  mainCameraView_->cameraTipView().timerAnimationView().stopAnimating();
  // The guide video hint follows in the completion, so it does not appear over the fading tip.
  // Clearing the tip through checkHideCameraTip does not lead to the hint.
  sbFadeCameraPanelOut(mainCameraView_->cameraTipView(), fadeSeconds,
                       [weakSelf = std::weak_ptr<SBCameraController>(self())](bool) {
                         if (const auto controller = weakSelf.lock()) controller->showNewGuideVideo();
                       });
}

void SBCameraController::showNewGuideVideo() {
  Button& importButton = mainCameraView_->cameraBottomBarView().importVideoButton();
  // The hint is shown once and then remembered in the settings. While the import button is
  // invisible the method leaves before setting that mark, so the hint can still come later.
  if (SBVocalyneSettings::sharedSettings().didShowAddGuideVideo() || importButton.alpha() <= 0) return;
  // The button's frame is in the bottom bar's coordinates, but the hint is placed in the main
  // view, hence the conversion.
  const QRectF frame = mainCameraView_->cameraBottomBarView().convertRect(importButton.frame(), mainCameraView_.get());
  mainCameraView_->showTipWithMessage(localizedString(QStringLiteral("Choose Video")), frame,
                                      PopTipView::Direction::Up);
  SBVocalyneSettings::sharedSettings().setDidShowAddGuideVideo(true);
}

// A guide video can be imported while the project holds no take, or when its one take is in the
// current cell. With one take in another cell, or with two takes, the button fades out. It depends
// on recordVideoView_, so it has to run again after the cell changes.
void SBCameraController::checkDisplayVideoImportButton() {
  const auto* video = projectVideo();
  // Without a project video the count is 0, which leaves the button visible.
  const int recorded = video ? video->currentNumberOfClipsRecorded() : 0;
  const auto cell = recordVideoView();
  // A clip counts as recorded when it has an audio URL; having a clip asset is not enough.
  const bool currentHoldsTake = cell && cell->videoAsset() && !cell->videoAsset()->audioURL().isEmpty();
  const double alpha = recorded == 0 || (recorded == 1 && currentHoldsTake) ? 1 : 0;
  // The animation block holds the button by shared pointer, so it cannot be destroyed before the
  // block has run.
  const auto button = mainCameraView_->cameraBottomBarView().importVideoButton().shared_from_this();
  View::animate(fadeSeconds, [button, alpha] { button->setAlpha(alpha); });
}

// Shows for example "120(BPM) 3/4", and nothing when the metronome is silent during recording.
// Must run again after the metronome's settings change, since the label does not follow them by
// itself.
void SBCameraController::checkDisplayMetronomeInfo() {
  Label& label = mainCameraView_->cameraBottomBarView().metronomeInfoLabel();
  if (!metronomePlayer_->playDuringRecord()) {
    label.setText(QString());
    label.setAlpha(0);
    return;
  }
  label.setText(QStringLiteral("%1(BPM) %2")
                    .arg(metronomePlayer_->currentBPM())
                    .arg(signatureText(metronomePlayer_->currentSignature())));
  label.setAlpha(1);
}

// Flash, camera and zoom.

void SBCameraController::handleShowFlashButton() {
  SBCameraView& camera = mainCameraView_->cameraView();
  Button& flash = mainCameraView_->cameraTopBarView().flashButton();
  Button& cameraType = mainCameraView_->cameraTopBarView().cameraTypeButton();
  if (camera.isFrontCamera()) {
    flash.setAlpha(0);
    cameraType.setAccessibilityValue(localizedString(QStringLiteral("Front Camera")));
    return;
  }
  cameraType.setAccessibilityValue(localizedString(QStringLiteral("Rear Camera")));
  if (!camera.hasFlash()) return;
  flash.setAlpha(1);
  flash.setAccessibilityValue(localizedString(flash.isSelected() ? QStringLiteral("On") : QStringLiteral("Off")));
}

void SBCameraController::didPressFlashButton(Control& sender) {
  SBCameraView& camera = mainCameraView_->cameraView();
  if (camera.isFrontCamera()) return;
  camera.setFlashOn(!camera.isFlashOn());
  // The state is read back from the camera instead of assumed, so the button shows what the camera
  // view really reports.
  sender.setSelected(camera.isFlashOn());
  sender.setAccessibilityValue(localizedString(camera.isFlashOn() ? QStringLiteral("On") : QStringLiteral("Off")));
}

void SBCameraController::didPressCameraTypeButton(Control&) {
  checkHideHeadphoneView();
  checkHideCameraTip();
  SBCameraView& camera = mainCameraView_->cameraView();
  camera.setFrontCamera(!camera.isFrontCamera());
  // Comes after the switch, because it asks the camera view which side is now active.
  handleShowFlashButton();
}

// The camera view has no zoom container yet, so the button only keeps its state and texts.
void SBCameraController::didPressZoomButton(Control& sender) {
  checkHideHeadphoneView();
  checkHideCameraTip();
  // Selected means zoomed in. The two helpers set that state themselves, so a double tap keeps the
  // button right as well.
  if (sender.isSelected()) {
    zoomOutToGrid();
  } else {
    zoomInOnCell();
  }
}

// The accessibility texts name what the next press will do, which is why zooming in sets the text
// for zooming out.
void SBCameraController::zoomInOnCell() {
  Button& button = mainCameraView_->cameraBottomBarView().zoomButton();
  button.setSelected(true);
  button.setAccessibilityLabel(localizedString(QStringLiteral("Zoom out to show all grids")));
  button.setAccessibilityHint(localizedString(QStringLiteral("Shows all grids on screen")));
  // Marks this zoom as requested here, so sbCenteredScrollViewDidEndZooming centres the cell
  // afterwards. Set before the zoom starts, so the mark is there when its end is reported.
  didRequestZoom_ = true;
  // The rectangle grows by the margin on all four sides: a cell of 100x100 at (0, 0) is shown as
  // 110x110 from (-5, -5).
  mainCameraView_->cameraView().cameraCenteredScrollView().zoomToRect(
      cellFrame().adjusted(-cameraZoomCellMargin, -cameraZoomCellMargin, cameraZoomCellMargin, cameraZoomCellMargin),
      true);
}

void SBCameraController::zoomOutToGrid() {
  Button& button = mainCameraView_->cameraBottomBarView().zoomButton();
  button.setSelected(false);
  button.setAccessibilityLabel(localizedString(QStringLiteral("Zoom on current grid")));
  button.setAccessibilityHint(
      localizedString(QStringLiteral("Shows zoomed view of the currently selected grid in full screen")));
  SBCenteredScrollView& zoom = mainCameraView_->cameraView().cameraCenteredScrollView();
  // The same scale that handleDoubleTapGesture compares with, so after zooming out the next double
  // tap zooms in again.
  zoom.setZoomScale(zoom.bestLookingZoomSize(), true);
}

// Does nothing while the stop options are open. The scale decides here, not the button's selected
// state, so anything above the best-looking size goes back to the grid however it came about.
void SBCameraController::handleDoubleTapGesture(GestureRecognizer& tap) {
  if (tap.state() != GestureRecognizer::Recognized || !mainCameraView_->cameraStopOptionView().isHidden() ||
      !tapReachesPreview(tap))
    return;
  const SBCenteredScrollView& zoom = mainCameraView_->cameraView().cameraCenteredScrollView();
  if (zoom.zoomScale() > zoom.bestLookingZoomSize()) {
    zoomOutToGrid();
  } else {
    zoomInOnCell();
  }
}

// After a zoom in, a cell that does not fill the screen is brought to its middle.
void SBCameraController::sbCenteredScrollViewDidEndZooming(SBCenteredScrollView& scrollView, View* view, float) {
  // Zooms that zoomInOnCell did not ask for are left where they end. Clearing the mark makes one
  // request centre the cell once.
  if (!didRequestZoom_) return;
  didRequestZoom_ = false;
  if (!view || !scrollView.superview()) return;
  const QRectF cell = cellFrame();
  // Converted to the scroll view's superview because scrollView.center() is given in those
  // coordinates; the difference below needs both points in one system.
  const QPointF cellCentre = view->convertPoint(cell.center(), scrollView.superview());
  const QRectF shown = view->convertRect(
      cell.adjusted(-cameraZoomCellMargin, -cameraZoomCellMargin, cameraZoomCellMargin, cameraZoomCellMargin),
      &scrollView);
  const QSizeF screen = scrollView.frame().size();
  // Both sides must reach the screen's for the centring to be skipped. Rounding up lets fractions
  // pass: 374.6 against 375 compares as 375 against 375.
  if (std::ceil(shown.width()) >= std::ceil(screen.width()) && std::ceil(shown.height()) >= std::ceil(screen.height()))
    return;
  // With the cell's centre at x = 300 and the scroll view's at 187, the offset grows by 113, which
  // moves the content 113 to the left and the cell to the middle.
  scrollView.setContentOffset(scrollView.contentOffset() + (cellCentre - scrollView.center()), true);
}

// Switching the cell.

// A tap on a bar or a control belongs to it; none counts while a panel asks for an answer.
bool SBCameraController::tapReachesPreview(GestureRecognizer& tap) const {
  const SBMainCameraView& screen = *mainCameraView_;
  if (sbCameraPanelShows(screen.headphoneView()) || sbCameraPanelShows(screen.cameraTipView()) ||
      sbCameraPanelShows(screen.recordOptionsView()))
    return false;
  const QPointF location = tap.locationInView(&screen);
  // The bars are ruled out by frame, so the gaps between their buttons do not count as preview
  // either. The last condition also assures callers that videoPreview() is not null.
  return !screen.cameraTopBarView().frame().contains(location) &&
         !screen.cameraBottomBarView().frame().contains(location) &&
         !dynamic_cast<Control*>(mainCameraView_->hitTest(location)) && screen.videoPreview();
}

void SBCameraController::handleSingleTapGesture(GestureRecognizer& tap) {
  if (tap.state() != GestureRecognizer::Recognized || !tapReachesPreview(tap)) return;
  // The location is taken again in the preview view's own coordinates, as handleSingleTap expects.
  handleSingleTap(tap.locationInView(mainCameraView_->videoPreview()->previewView().get()));
}

// Finds the clip under the point, then the cell that shows it, and makes that cell the current
// one. Nothing about the cell changes until both are found, so a tap that leads nowhere keeps the
// old cell and its time display. The tip is cleared even then.
void SBCameraController::handleSingleTap(const QPointF& point) {
  checkHideCameraTip();
  if (mainCameraView_->cameraView().isRecording() || !mainCameraView_->cameraStopOptionView().isHidden()) return;
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  const auto preview = mainCameraView_->videoPreview();
  const auto delegate = cameraDelegate_.lock();
  if (!project || !preview || !delegate) return;
  // The preview's size goes along with the point, since the point is measured in that view and not
  // in the project's dimensions.
  const auto clip = project->clipAssetAtPoint(point, preview->previewView()->bounds().size());
  const auto current = recordVideoView();
  if (!clip || (current && current->videoAsset() == clip)) return;
  std::shared_ptr<SBCameraRecordCell> chosen;
  for (const auto& cell : delegate->recordingVideoViews()) {
    // Cells are matched by sharing the same clip object, not by comparing its contents.
    if (cell && cell->videoAsset() == clip) {
      chosen = cell;
      break;
    }
  }
  if (!chosen) return;
  // Set before the calls below, since checkDisplayVideoImportButton reads the current cell.
  recordVideoView_ = chosen;
  checkDisplayVideoImportButton();
  SBCameraTimeDisplay& timeDisplay = mainCameraView_->cameraTimeDisplay();
  // Clears the segments of the former cell before the new cell's state is drawn.
  timeDisplay.deleteAllRecordedSegments();
  SBCameraView& camera = mainCameraView_->cameraView();
  camera.updateRecordingFrame(chosen->recordingFrame());
  const double maximum = camera.maxRecordTime();
  setDurationLabel(camera.remainingRecordTime());
  const auto* video = projectVideo();
  // True when this cell holds the project's sole take. Its length is then not drawn as a segment;
  // the display gets the full maximum instead. With two takes, a 12-second clip is drawn as one
  // finished segment of 12 seconds.
  const bool onlyTake = video && video->currentNumberOfClipsRecorded() == 1 && !clip->audioURL().isEmpty();
  if (!onlyTake && clip->duration() > 0) {
    // The three calls belong together in this order: open a segment, set its length, close it.
    timeDisplay.startNewRecordingSegment();
    timeDisplay.updateCurrentRecordedSegmentProgress(clip->duration());
    timeDisplay.finalizeCurrentRecordingSegment();
  } else {
    timeDisplay.setMaxRecordingTime(maximum);
  }
  // Told last, when the current cell, the recording frame and the time display already match the
  // new choice.
  delegate->sbCameraControllerDidChangeRecordVideoView(chosen);
}

// Microphone recording rate.

void SBCameraController::showMicRate(bool high) {
  SBCameraBottomBar& bottom = mainCameraView_->cameraBottomBarView();
  bottom.micInputRateButton().setSelected(high);
  bottom.micInputeRateLabel().setText(
      QStringLiteral("%1\n%2").arg(localizedString(high ? QStringLiteral("256 kbps") : QStringLiteral("128 kbps")),
                                   localizedString(QStringLiteral("Stereo"))));
  bottom.micInputRateButton().setAccessibilityLabel(
      localizedString(high ? QStringLiteral("Microphone Recording Rate 256kbps Stereo")
                           : QStringLiteral("Microphone Recording Rate 128kbps Stereo")));
  mainCameraView_->cameraView().setRecordAudioHQ(high);
}

// Applies the stored rate without writing it back.
void SBCameraController::setupMicRate() { showMicRate(SBVocalyneSettings::sharedSettings().recordHQAudio()); }

void SBCameraController::didSelectMicRateButton(Control& sender) {
  if (isInRecordingMode_) return;
  track(QStringLiteral("CameraControl"), {{QStringLiteral("ButtonType"), QStringLiteral("MicRateButton")}});
  checkHideHeadphoneView();
  checkHideCameraTip();
  // The button's selected state stands for the high rate, so its opposite is the new choice.
  const bool high = !sender.isSelected();
  SBVocalyneSettings::sharedSettings().setRecordHQAudio(high);
  showMicRate(high);
}

// Metronome, song and input settings: each opens once the camera is released and
// brings it back when it closes.

void SBCameraController::didPressMetronomeButton(Control&) {
  checkHideHeadphoneView();
  checkHideCameraTip();
  coverAndRelease([weakSelf = std::weak_ptr<SBCameraController>(self())] {
    if (const auto controller = weakSelf.lock()) controller->performSegue(showMetronomeSegue);
  });
}

// Dismisses the settings first. If the metronome is to play during recording, a new loop is
// generated and the camera waits for it; otherwise the camera is reloaded straight away.
void SBCameraController::sbMetronomeSongControllerDidCancel(SBMetronomeSongController&) {
  const std::weak_ptr<SBCameraController> weakSelf = self();
  dismissPresented([weakSelf] {
    const auto controller = weakSelf.lock();
    if (!controller) return;
    if (!SBVocalyneSettings::sharedSettings().metronomePlayOnRecord()) return controller->reloadCamera();
    controller->metronomePlayer_->metronomePlayer().generateMetronomeLoopWithCompletionHandler(
        [weakSelf](const QUrl& loop) {
          const auto controller = weakSelf.lock();
          if (!controller) return;
          // Stored before the reload, so the settings already hold the new loop when the camera is
          // set up again.
          SBVocalyneSettings::sharedSettings().setMetronomeAudioURL(loop);
          controller->reloadCamera();
        });
  });
  // Runs without waiting for the dismissal or the loop; the label needs just the metronome's
  // current values.
  checkDisplayMetronomeInfo();
}

void SBCameraController::didPressInputLeveLButton(Control&) { openInputSettings(); }

void SBCameraController::openInputSettings() {
  // Opening the screen would release the camera in the middle of a take, so the request is ignored
  // while recording.
  if (isInRecordingMode_) return;
  checkHideHeadphoneView();
  checkHideCameraTip();
  track(QStringLiteral("CameraControl"), {{QStringLiteral("ButtonType"), QStringLiteral("InputLevel")}});
  coverAndRelease([weakSelf = std::weak_ptr<SBCameraController>(self())] {
    if (const auto controller = weakSelf.lock()) controller->performSegue(showInputLevelSegue);
  });
}

// The sheet has already gone when this is called, so nothing is dismissed here, unlike in the
// DidCancel methods.
void SBCameraController::presentationControllerDidDismiss(ViewController&) { reloadCamera(); }

void SBCameraController::sbInputLevelControllerDidCancel(SBVocalyneInputViewController&) {
  dismissPresented([weakSelf = std::weak_ptr<SBCameraController>(self())] {
    if (const auto controller = weakSelf.lock()) controller->reloadCamera();
  });
}

void SBCameraController::styleSettingsNavigation(NavigationController& navigation) {
  NavigationBar& bar = navigation.navigationBar();
  bar.setTitleTextAttributes(sbAppBoldFontWithSize(17), sbAppLightTextColor());
  bar.style().tintColor = Qt::white;
  bar.style().translucent = false;
  // Applied after the tint and the translucency have been set, so both are part of the applied
  // style.
  bar.applyStyle();
  bar.setBackgroundImage(sbBundleImage(QStringLiteral("NavigationBarBack")));
  bar.setShadowImage(sbBundleImage(QStringLiteral("NavigationBarShadow")));
  navigation.view().setBackgroundColor(Qt::black);
  // A form sheet on a tablet, over the full screen elsewhere.
  navigation.setModalPresentationStyle(traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad
                                           ? ModalPresentationStyle::FormSheet
                                           : ModalPresentationStyle::OverFullScreen);
}

// Hands a settings screen or picker its delegate and values just before it is shown. A destination
// that is not a navigation controller, or is one without screens, passes through untouched.
void SBCameraController::prepareForSegue(StoryboardSegue& segue, const QVariant& sender) {
  SBViewController::prepareForSegue(segue, sender);
  auto* navigation = dynamic_cast<NavigationController*>(&segue.destinationViewController());
  if (!navigation || navigation->viewControllers().empty()) return;
  ViewController* first = navigation->viewControllers().front().get();
  // Set for all three segues, so a sheet the user swipes away still gets the camera reloaded
  // through presentationControllerDidDismiss.
  navigation->setPresentationControllerDelegate(self());
  // The screen gets its values before the bar is styled: styling loads the views, and
  // a screen that loads without its camera view shows its ports as disconnected.
  if (segue.identifier() == showMetronomeSegue) {
    if (auto* screen = dynamic_cast<SBMetronomeSongController*>(first)) {
      screen->setMetronomeSongDelegate(this);
      screen->setMetronome(metronomePlayer_);
    }
    styleSettingsNavigation(*navigation);
  } else if (segue.identifier() == showInputLevelSegue) {
    if (auto* screen = dynamic_cast<SBVocalyneInputViewController*>(first)) {
      SBCameraView& camera = mainCameraView_->cameraView();
      screen->setInputLevelDelegate(this);
      // The screen shares this camera view instead of making its own, so its changes act on the
      // one used for recording.
      screen->setCameraView(std::static_pointer_cast<SBCameraView>(camera.shared_from_this()));
      screen->setActiveChannelLayout(camera.activeChannelLayout());
      screen->setShouldScrollToActiveChannels(scrollToMultiChannel_);
      // The request to scroll holds for one opening: it is handed over, then cleared, so the next
      // opening starts without it.
      scrollToMultiChannel_ = false;
    }
    styleSettingsNavigation(*navigation);
  } else if (segue.identifier() == showVideoPickerSegue) {
    // On other devices the picker keeps the presentation style it came with, and its bar is not
    // restyled.
    if (traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad)
      navigation->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    // Looked up by interface, so any screen that implements it can serve as the picker. Its
    // answers come back through the two sbMediaPickerController methods.
    if (auto* picker = dynamic_cast<SBMediaPickerScreenInput*>(first)) {
      picker->setImportMenuType(SBMediaPickerScreenInput::singleItemImport);
      picker->setIsVideoImportType(true);
      picker->setMediaItemDelegate(std::static_pointer_cast<SBMediaPickerControllerDelegate>(self()));
    }
  }
}
