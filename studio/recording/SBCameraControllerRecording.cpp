/*
 * Carries a video take from the press of the record button to its preview or its discard. A press
 * passes a chain of checks on audio input and output, which may put up a notice instead, before
 * handleRecord or handleRecordFromTime starts the camera. The take ends through handleEndRecord,
 * whose save answers in recordingSaved; a take that is kept then waits in dictionaryToPass_ until
 * the stop panel's choice. isInRecordingMode_ spans start to saved, isEndingTake_ lets one take
 * end once, and enableOtherCameraControls must be turned back on along each way out.
 */
#include "studio/recording/SBCameraController.h"

#include "platform/audio/AudioSession.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBCameraBlurImage.h"
#include "studio/recording/SBCameraBottomBar.h"
#include "studio/recording/SBCameraControllerDelegate.h"
#include "studio/recording/SBCameraCountDownView.h"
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
#include "studio/recording/SBLatencyHelpPage.h"
#include "studio/recording/SBMainCameraView.h"
#include "studio/recording/SBMetronome.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/recording/SBVocalyneRecordingWarningView.h"

#include <QLocale>

using platform::foundation::DispatchQueue;
using platform::foundation::Notification;
using platform::foundation::NotificationCenter;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// Set once in a run: a headphone warning has finished appearing, a Bluetooth or a silent-input notice has been shown.
bool headphoneWarningShown = false;
bool bluetoothWarningShown = false;
bool silentInputNoticeShown = false;

// Added on each side of the cover: a 320 by 240 video gets a rectangle at (-8, -8) that is 336 by
// 256.
constexpr double cameraControllerRecordingCoverMargin = 8;
constexpr double headphoneHideSeconds = 0.3;
// Seconds the recording indicator takes to fade out, and as long to come back.
constexpr double recordingIndicatorBlinkSeconds = 0.5;

Application& cameraControllerRecordingApplication() { return Application::shared(); }

void announce(const QString& text) {
  NotificationCenter::defaultCenter().post(accessibilityAnnouncementNotification, nullptr,
                                           {{accessibilityAnnouncementKey, text}});
}
}  // namespace

// Asks for the warning only before a start, and only when sound would really come out of the
// speaker: a volume of 0 skips it. headphoneWarningShown limits it to once in a run, whatever the
// person then chose.
bool SBCameraController::shouldDisplayHeadPhoneWarning() const {
  return !mainCameraView_->cameraView().isRecording() && !isInRecordingMode_ && !headphoneWarningShown &&
         SBCameraView::isSpeakerOutput() && SBCameraView::outputVolume() > 0;
}

// Brings the warning view in line with the current route. It is called on route changes as well as
// on presses, so the isHidden checks keep a repeated call from restarting a fade that has nothing
// to do.
void SBCameraController::checkShowHeadphoneAlertWarning() {
  SBVocalyneRecordingWarningView& warning = mainCameraView_->recordingWarningView();
  // The animation closures own the view through this pointer, so it stays alive until the last
  // fade has finished.
  const auto view = warning.shared_from_this();
  if (SBCameraView::isSpeakerOutput()) {
    if (!SBVocalyneSettings::sharedSettings().inputWithoutHeadphonesRecordOn() && warning.isHidden()) {
      warning.setHidden(false);
      // Starts from transparent, since the view becomes part of the screen as soon as it is no
      // longer hidden and would otherwise appear at once.
      warning.setAlpha(0);
      View::animate(fadeSeconds, [view] { view->setAlpha(1); });
    }
  } else if (!warning.isHidden()) {
    // Hidden only in the completion; hiding it first would cut the fade off.
    View::animate(
        fadeSeconds, [view] { view->setAlpha(0); }, [view](bool) { view->setHidden(true); });
  }
}

void SBCameraController::microphoneRouteChanged() {
  // The route can change before the view is loaded, and the check reads mainCameraView_.
  if (isViewLoaded()) checkShowHeadphoneAlertWarning();
}

// Shows a message with a single OK button. An empty action is allowed and makes the button only
// dismiss the alert.
void SBCameraController::showAlert(const QString& title, const QString& message, std::function<void()> action) {
  auto alert = AlertController::make(title, message, AlertController::Style::Alert);
  alert->addAction(
      AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Cancel, [action](AlertAction&) {
        if (action) action();
      }));
  present(alert, true);
}

void SBCameraController::showMultiChannelWarning() {
  auto alert = AlertController::make(
      localizedString(QStringLiteral("Multi-Channel Interface")),
      localizedString(QStringLiteral("A multi-channel interface has been detected, please select your input channels "
                                     "in the input screen before recording")),
      AlertController::Style::Alert);
  const std::weak_ptr<SBCameraController> weakSelf = self();
  alert->addAction(
      AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Default, [weakSelf](AlertAction&) {
        const auto controller = weakSelf.lock();
        if (!controller) return;
        controller->track(QStringLiteral("StartRecordingShowMutiChannel"));
        // Set before the settings open, so that it is already in place while openInputSettings
        // runs.
        controller->scrollToMultiChannel_ = true;
        controller->openInputSettings();
      }));
  present(alert, true);
}

// OK goes straight to handleRecord, so the headphone check that follows in didPressRecordButton
// does not run for this press.
void SBCameraController::showBluetoothWarning() {
  // Set before the person answers, so Learn More uses up the warning too: the next press goes on
  // to the checks after it.
  bluetoothWarningShown = true;
  auto alert = AlertController::make(
      localizedString(QStringLiteral("Using Bluetooth")),
      localizedString(
          QStringLiteral("This could cause audio delays when playing touch instruments or playing back your video.")),
      AlertController::Style::Alert);
  const std::weak_ptr<SBCameraController> weakSelf = self();
  alert->addAction(AlertAction::make(localizedString(QStringLiteral("Learn More")), AlertAction::Style::Default,
                                     [weakSelf](AlertAction&) {
                                       if (const auto controller = weakSelf.lock())
                                         sbPresentLatencyHelpPage(*controller);
                                     }));
  alert->addAction(
      AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Default, [weakSelf](AlertAction&) {
        const auto controller = weakSelf.lock();
        if (!controller) return;
        controller->track(QStringLiteral("StartRecordingFromBluetoothHeadphoneWarningButton"));
        controller->handleRecord();
      }));
  present(alert, true);
}

// Recording without sound stays possible: OK starts the take directly, past the Bluetooth and
// headphone checks, which remain due at a later press.
void SBCameraController::showSilentInputNotice() {
  silentInputNoticeShown = true;
  auto alert = AlertController::make(
      localizedString(QStringLiteral("No Sound Input")),
      localizedString(QStringLiteral("No sound input was found, so your takes will be silent. Connect a microphone "
                                     "and open the camera again to record sound.")),
      AlertController::Style::Alert);
  const std::weak_ptr<SBCameraController> weakSelf = self();
  alert->addAction(
      AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Default, [weakSelf](AlertAction&) {
        if (const auto controller = weakSelf.lock()) controller->handleRecord();
      }));
  present(alert, true);
}

// One button both starts and stops. The checks run in order and the first that applies takes the
// whole press, so at most one notice appears for it; notices that lead to a take call handleRecord
// themselves instead of coming back here.
void SBCameraController::didPressRecordButton(Control&) {
  checkHideCameraTip();
  SBCameraView& camera = mainCameraView_->cameraView();
  if (camera.showMultiChannelInputWarning()) return showMultiChannelWarning();
  // A press is ignored while a panel is asking something or while the cover of a finished take is
  // up, as that take has not been kept or discarded yet.
  if (sbCameraPanelShows(mainCameraView_->headphoneView()) ||
      sbCameraPanelShows(mainCameraView_->recordOptionsView()) || loadingImageView_)
    return;
  // Limited to starts, so that a press meant to stop a take is not answered with this notice.
  if (!camera.isRecording() && !isInRecordingMode_ && !SBCameraView::hasSoundInput() && !silentInputNoticeShown)
    return showSilentInputNotice();
  if (SBCameraView::isBTHeadphoneAttached() && !bluetoothWarningShown) return showBluetoothWarning();
  if (shouldDisplayHeadPhoneWarning()) return showHeadphoneView();
  // Both conditions are needed: isInRecordingMode_ is set before the camera is told to start, so a
  // press before the camera reports that it is recording counts as a stop, not as a second start.
  if (!camera.isRecording() && !isInRecordingMode_) {
    checkShowHeadphoneAlertWarning();
    track(QStringLiteral("StartRecordingFromRecordButton"));
    return handleRecord();
  }
  // Tracked before the take is ended, so the figures describe the state during recording.
  track(QStringLiteral("StopRecording"), getTrackingRecordFunnelInfo());
  handleEndRecord();
}

// Fades in the headphone panel. The take starts from didPressHeadPhoneRecord; after a cancel the
// next press no longer meets this panel, because headphoneWarningShown is set by then.
void SBCameraController::showHeadphoneView() {
  checkShowHeadphoneAlertWarning();
  SBCameraHeadPhoneView& headphones = mainCameraView_->headphoneView();
  // True only if music plays during recording and its attributes mark it as a preview track; a
  // missing isPreviewTrack entry counts as false.
  bool required = false;
  if (SBVocalyneSettings::sharedSettings().musicPlayOnRecord())
    required =
        SBVocalyneSettings::sharedSettings().musicAttributes().value(QStringLiteral("isPreviewTrack"), false).toBool();
  headphones.setRequiredDisplay(required);
  sbFadeCameraPanelIn(headphones, fadeSeconds, [view = headphones.shared_from_this()](bool) {
    headphoneWarningShown = true;
    // The cast is sound because the captured pointer was taken from the SBCameraHeadPhoneView
    // itself.
    static_cast<SBCameraHeadPhoneView&>(*view).headphoneAnimationView().startAnimating();
  });
}

// Starts the take only after the panel has faded out. The controller is held weakly, so closing
// the camera during the fade drops the start.
void SBCameraController::didPressHeadPhoneRecord() {
  mainCameraView_->headphoneView().headphoneAnimationView().stopAnimating();
  const std::weak_ptr<SBCameraController> weakSelf = self();
  sbFadeCameraPanelOut(mainCameraView_->headphoneView(), fadeSeconds, [weakSelf](bool) {
    const auto controller = weakSelf.lock();
    if (!controller) return;
    controller->track(QStringLiteral("StartRecordingFromHeadphoneWarningButton"));
    controller->handleRecord();
  });
}

void SBCameraController::didPressHeadPhoneCancel() { checkHideHeadphoneView(); }

void SBCameraController::checkHideHeadphoneView() {
  SBCameraHeadPhoneView& headphones = mainCameraView_->headphoneView();
  // Makes the call harmless when the panel is not up.
  if (!sbCameraPanelShows(headphones)) return;
  // The panel's animation runs on through the fade and stops once the panel is out of sight.
  sbFadeCameraPanelOut(headphones, headphoneHideSeconds, [view = headphones.shared_from_this()](bool) {
    static_cast<SBCameraHeadPhoneView&>(*view).headphoneAnimationView().stopAnimating();
  });
}

// Starts afresh: all earlier segments leave the time display and the take begins at 0. Stitching
// must not pass through here, or it would lose the segments it continues.
void SBCameraController::handleRecord() {
  mainCameraView_->cameraTimeDisplay().deleteAllRecordedSegments();
  handleRecordFromTime(0);
}

// Starts a take at the given time, 0 for a new one and the existing clip's duration for a stitched
// one. A call while the camera records does nothing, which also protects the running take's state.
void SBCameraController::handleRecordFromTime(double time) {
  SBCameraView& camera = mainCameraView_->cameraView();
  if (camera.isRecording()) return;
  isInRecordingMode_ = true;
  track(QStringLiteral("StartedRecording"), getTrackingRecordFunnelInfo());
  enableOtherCameraControls(false);
  mainCameraView_->cameraBottomBarView().recordButton().setSelected(true);
  mainCameraView_->cameraTimeDisplay().startNewRecordingSegment();
  // Kept for recordingSaved, where a start above 0 exempts the take from the minimum length.
  startRecordingTime_ = time;
  // Must be cleared for each take: handleEndRecord sets it and returns early while it is set, so a
  // stale true would leave this take impossible to stop.
  isEndingTake_ = false;
  camera.startRecordingAtTime(time);
  // Re-registered at every start, so that one take ends once.
  recordEndObservation_ = NotificationCenter::defaultCenter().addObserver(
      SBCameraView::recordDidEndNotification, &camera, &DispatchQueue::main(),
      [this](const Notification&) { handleEndRecord(); });
}

void SBCameraController::didPressRecordOptionNew() {
  const std::weak_ptr<SBCameraController> weakSelf = self();
  sbFadeCameraPanelOut(mainCameraView_->recordOptionsView(), fadeSeconds, [weakSelf](bool) {
    if (const auto controller = weakSelf.lock()) controller->handleRecord();
  });
}

// Continues the existing clip, so the recorded segments stay. The clip's duration is read when the
// fade ends, not at the press: with a clip of 7.5 seconds the new part starts at 7.5.
void SBCameraController::didPressRecordOptionStitch() {
  const std::weak_ptr<SBCameraController> weakSelf = self();
  sbFadeCameraPanelOut(mainCameraView_->recordOptionsView(), fadeSeconds, [weakSelf](bool) {
    if (const auto controller = weakSelf.lock()) controller->handleRecordFromTime(controller->cellClipDuration());
  });
}

// Called with false when a take starts and with true when it has been discarded, failed or chosen
// for preview. The record button is left out, since it must stay usable to stop the take; callers
// set it themselves.
void SBCameraController::enableOtherCameraControls(bool enable) {
  SBCameraTopBar& top = mainCameraView_->cameraTopBarView();
  SBCameraBottomBar& bottom = mainCameraView_->cameraBottomBarView();
  for (Control* control :
       std::initializer_list<Control*>{&top.closeButton(), &top.cameraTypeButton(), &bottom.importVideoButton(),
                                       &bottom.metronomeButton(), &mainCameraView_->inputButton()})
    control->setEnabled(enable);
  mainCameraView_->cameraView().setAllowUpdateForZoom(enable);
  // Shared pointers, because the fades and the blinking can outlast this call.
  const auto indicator = top.recordingView().shared_from_this();
  const auto topBar = top.shared_from_this();
  const auto bottomBar = bottom.shared_from_this();
  if (!enable) {
    View::animate(
        fadeSeconds,
        [indicator, topBar, bottomBar] {
          indicator->setAlpha(1);
          topBar->setBackgroundColor(Qt::transparent);
          bottomBar->setBackgroundColor(Qt::transparent);
        },
        [indicator](bool) {
          // Unless the take ended while the indicator was coming in.
          if (indicator->alpha() == 1)
            View::animateBackAndForth(recordingIndicatorBlinkSeconds, [indicator] { indicator->setAlpha(0); });
        });
    return;
  }
  // recordingSaved turns the zoom button off, and this is where it comes back.
  if (!bottom.zoomButton().isEnabled()) bottom.zoomButton().setEnabled(true);
  // The blinking has no end of its own here, so it is removed before the final fade. That fade
  // sets alpha to 0, which the check for 1 above relies on to not begin blinking afterwards.
  indicator->layer().removeAllAnimations();
  View::animate(fadeSeconds, [indicator, topBar, bottomBar] {
    indicator->setAlpha(0);
    topBar->setBackgroundColor(sbCameraBarColor());
    bottomBar->setBackgroundColor(sbCameraBarColor());
  });
}

void SBCameraController::handleEndRecord() {
  // The person's stop and the take's own end can both come: a second save would find
  // no files and report the take lost, over the take the first one saved.
  if (isEndingTake_) return;
  // Set before the block is queued, so a second end that arrives before the save has started is
  // already turned away.
  isEndingTake_ = true;
  const std::weak_ptr<SBCameraController> weakSelf = self();
  // Queued rather than called directly, so that the end notification's handler has returned before
  // recordingSaved releases the observation it runs from.
  DispatchQueue::main().async([weakSelf] {
    const auto controller = weakSelf.lock();
    if (!controller) return;
    // The save answers on the main queue. It is handled right there, while the camera
    // view still holds the take's record that tells whether the count-in had finished.
    controller->mainCameraView_->cameraView().saveRecordingWithCompletionHandler(
        [weakSelf](const std::optional<QVariantMap>& metadata) {
          if (const auto controller = weakSelf.lock()) controller->recordingSaved(metadata);
        });
  });
}

// Settles the take in one of three ways: kept and put to the person, too short and discarded, or
// without metadata, which means a failed save or a stop during the count-in.
void SBCameraController::recordingSaved(const std::optional<QVariantMap>& metadata) {
  SBCameraTimeDisplay& timeDisplay = mainCameraView_->cameraTimeDisplay();
  SBCameraBottomBar& bottom = mainCameraView_->cameraBottomBarView();
  isInRecordingMode_ = false;
  recordEndObservation_.reset();
  // The segment is closed first, whatever the outcome; the ways that do not keep the take delete
  // it further down.
  timeDisplay.finalizeCurrentRecordingSegment();
  mainCameraView_->cameraTopBarView().recordingView().layer().removeAllAnimations();
  bottom.zoomButton().setEnabled(false);
  // Off until the outcome is settled. Each way out must turn it on again: below for a lost or
  // short take, in handleRecordGood or handleRecordDiscard for a kept one.
  bottom.recordButton().setEnabled(false);
  bottom.recordButton().setSelected(false);

  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (metadata) {
    // A missing duration reads as 0, so such a take counts as too short unless it was stitched.
    const double duration = metadata->value(SBRecordingMetadata::durationKey).toDouble();
    // A take of exactly the minimum passes. A stitched one passes at any length: started at 4.0,
    // it is kept even if its duration is under the minimum.
    if (duration >= minimumTakeSeconds || startRecordingTime_ > 0) {
      // Holds the kept take until the person chooses; handleRecordGood hands it to the delegate
      // and handleRecordDiscard uses it to find what to discard.
      dictionaryToPass_ = *metadata;
      const QImage blurred = sbCameraBlurLoadImage();
      dictionaryToPass_.insert(blurLoadImageKey, blurred);
      const QSizeF size = videoSize();
      makeCover(blurred, QRectF(-cameraControllerRecordingCoverMargin, -cameraControllerRecordingCoverMargin,
                                size.width() + 2 * cameraControllerRecordingCoverMargin,
                                size.height() + 2 * cameraControllerRecordingCoverMargin));
      if (const auto preview = mainCameraView_->videoPreview()) preview->previewView()->addSubview(loadingImageView_);
      // Returns with the other controls still disabled, so the stop panel's choice has to enable
      // them.
      showCameraStopOptionView(true);
      return;
    }
  }
  timeDisplay.deleteLastRecordedSegment();
  bottom.recordButton().setEnabled(true);
  enableOtherCameraControls(true);
  if (metadata) {
    // The marker is in the time display's coordinates, while the tip is placed in the main camera
    // view.
    const QRectF marker = timeDisplay.convertRect(timeDisplay.minTimeMarkerRect(), mainCameraView_.get());
    mainCameraView_->showTipWithMessage(localizedString(QStringLiteral("Record at least 6 seconds")), marker,
                                        PopTipView::Direction::Down);
    announce(localizedString(QStringLiteral("You need to record at least 6 seconds")));
    discardTake(*metadata);
    track(QStringLiteral("PrepareRecordPreview"), funnelWith(true, true, true));
    return;
  }
  // With the count-in finished, missing metadata is a real failure and is reported. Before that
  // the person merely stopped early, so only the countdown view is reset and no error appears.
  if (mainCameraView_->cameraView().finishedRecordingCountdown()) {
    track(QStringLiteral("SBCameraControllerFailure"),
          {{QStringLiteral("operation"), QStringLiteral("handleEndRecord")}});
    showAlert(localizedString(QStringLiteral("Error")),
              localizedString(QStringLiteral("Your video could not be saved, please try again")), {});
  } else {
    mainCameraView_->countDownView().showBusy(false);
  }
  track(QStringLiteral("PrepareRecordPreview"), funnelWith(false, false, false));
}

// On hiding, the screen-changed notification waits for the end of the fade, so assistive
// technology looks at the screen without the panel.
void SBCameraController::showCameraStopOptionView(bool show) {
  SBCameraStopOptionView& options = mainCameraView_->cameraStopOptionView();
  if (show) return sbFadeCameraPanelIn(options, fadeSeconds);
  sbFadeCameraPanelOut(options, fadeSeconds,
                       [](bool) { NotificationCenter::defaultCenter().post(accessibilityScreenChangedNotification); });
}

void SBCameraController::didSelectPreviewRecording() {
  showCameraStopOptionView(false);
  track(QStringLiteral("CameraRecordStop"), {{QStringLiteral("ButtonType"), QStringLiteral("Preview")}});
  handleRecordGood();
}

// Finishes a kept take: closing animation, camera teardown, preview teardown, then the delegate.
// Each step starts from the completion of the one before.
void SBCameraController::handleRecordGood() {
  mainCameraView_->cameraBottomBarView().recordButton().setEnabled(true);
  enableOtherCameraControls(true);
  track(QStringLiteral("PrepareRecordPreview"), funnelWith(true, false, false));
  // Must be matched by exactly one endIgnoringInteractionEvents, or the application stays deaf to
  // input. That is why the call is made both when the controller has gone before the teardown and,
  // outside any check of the controller, after it.
  cameraControllerRecordingApplication().beginIgnoringInteractionEvents();
  const std::weak_ptr<SBCameraController> weakSelf = self();
  mainCameraView_->cameraView().showRecordingFinished([weakSelf](bool) {
    const auto controller = weakSelf.lock();
    if (!controller) return cameraControllerRecordingApplication().endIgnoringInteractionEvents();
    // Captured strongly, so the preview can still be torn down after the camera even if the
    // controller has gone meanwhile.
    const auto preview = controller->mainCameraView_->videoPreview();
    controller->mainCameraView_->cameraView().teardownWithCompletionHandler([weakSelf, preview] {
      if (preview) preview->teardown();
      DispatchQueue::main().async([weakSelf] {
        const auto controller = weakSelf.lock();
        // Controller and delegate may both have gone by now; then nobody is told.
        const auto delegate = controller ? controller->cameraDelegate_.lock() : nullptr;
        if (delegate) delegate->sbCameraControllerDidFinishRecording(*controller, controller->dictionaryToPass_);
      });
      if (const auto controller = weakSelf.lock()) controller->cameraPosterImage_ = QImage();
      cameraControllerRecordingApplication().endIgnoringInteractionEvents();
    });
  });
}

void SBCameraController::didSelectDiscardRecording() {
  track(QStringLiteral("CameraRecordStop"), {{QStringLiteral("ButtonType"), QStringLiteral("Discard")}});
  handleRecordDiscard();
}

// The take's files go with the save that stops it waiting, made at once so that they
// do not stay until the project's next change.
void SBCameraController::discardTake(const QVariantMap& metadata) {
  if (auto* video = projectVideo()) video->discardRecording(metadata);
  if (const auto project = SBVocalyneAsset::workingVocalyneAsset()) {
    // Cleared before the commit, so that the saved project no longer carries the discarded take's
    // metadata.
    project->setRecordingMetadata(std::nullopt);
    project->commit();
  }
}

// Throws away a kept take and makes the camera ready for another. The event is tracked first, so
// its grid counts are read before the take is discarded.
void SBCameraController::handleRecordDiscard() {
  track(QStringLiteral("PrepareRecordPreview"), funnelWith(true, false, true));
  removeCover();
  mainCameraView_->cameraBottomBarView().recordButton().setEnabled(true);
  enableOtherCameraControls(true);
  // Has to come before the clear, as it needs the metadata to discard the recording.
  discardTake(dictionaryToPass_);
  dictionaryToPass_.clear();
  showCameraStopOptionView(false);
}

// Adds the outcome to the general figures. The callers use four combinations of good, too short
// and discarded: true, false, false for preview; true, true, true for too short; true, false, true
// for a discard by choice; all false without metadata.
QVariantMap SBCameraController::funnelWith(bool good, bool tooShort, bool discarded) const {
  QVariantMap properties = getTrackingRecordFunnelInfo();
  properties.insert(QStringLiteral("metaDataGood"), good);
  properties.insert(QStringLiteral("metaDataTooShort"), tooShort);
  properties.insert(QStringLiteral("recordDiscarded"), discarded);
  return properties;
}

// Takes a snapshot of grids, audio route and settings for tracking. A missing project video or
// project gives zeros, but metronomePlayer_ must exist.
QVariantMap SBCameraController::getTrackingRecordFunnelInfo() const {
  const auto& session = platform::audio::AudioSession::sharedInstance();
  const auto* video = projectVideo();
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  const auto route = session.currentRoute();
  // Describes only the first port of a route: with two outputs the second is not reported, and
  // with none the text is empty.
  const auto portText = [](const std::vector<platform::audio::AudioPortDescription>& ports, bool type) {
    if (ports.empty()) return QString();
    return type ? platform::audio::audioPortTypeName(ports.front().portType) : ports.front().portName;
  };
  QVariantMap info{
      {QStringLiteral("NumberOfGridsFilled"), video ? video->currentNumberOfClipsRecorded() : 0},
      {QStringLiteral("NumberOfGridsEmpty"), video ? video->currentNumberOfClipsEmpty() : 0},
      {QStringLiteral("NumberOfGrids"), video ? video->currentNumberOfSpots() : 0},
      {QStringLiteral("hadHeadPhones"), SBCameraView::isHeadphoneAttached()},
      {QStringLiteral("inputMonitorON"), SBVocalyneSettings::sharedSettings().inputMonitorOn()},
      {QStringLiteral("inputMonitorMultiplier"), SBVocalyneSettings::sharedSettings().audioInputMultiplier()},
      {QStringLiteral("OriginalDuration"), project ? project->originalDuration() : 0.0},
      {QStringLiteral("inputLatency"), session.inputLatency()},
      {QStringLiteral("outputLatency"), session.outputLatency()},
      {QStringLiteral("IOBufferDuration"), session.ioBufferDuration()},
      {QStringLiteral("preferredIOBufferDuration"), session.preferredIOBufferDuration()},
      {QStringLiteral("hadMetronomeOn"), metronomePlayer_->playDuringRecord()},
      {QStringLiteral("hadSongOn"), SBVocalyneSettings::sharedSettings().musicPlayOnRecord()},
      {QStringLiteral("OutputPortType"), portText(route.outputs, true)},
      {QStringLiteral("OutputPortName"), portText(route.outputs, false)},
      {QStringLiteral("InputPortType"), portText(route.inputs, true)},
      {QStringLiteral("InputPortName"), portText(route.inputs, false)},
      {QStringLiteral("Build"), platform::foundation::Bundle::main().shortVersionString()},
      {QStringLiteral("vocalyneForceMono"), SBVocalyneSettings::sharedSettings().inputMonoRecordOn()},
      // The desktop has no system-wide mono-audio switch.
      {QStringLiteral("deviceForceMono"), false},
      {QStringLiteral("inputGain"), session.inputGain()},
  };
  const QVariantMap microphone = SBCameraView::microphoneInfo();
  // Inserted last, so a microphone entry replaces one of the same name above.
  for (auto it = microphone.begin(); it != microphone.end(); ++it) info.insert(it.key(), it.value());
  return info;
}
