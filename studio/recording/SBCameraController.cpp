/*
 * Runs the camera screen from its first appearance until the camera is released. loadView builds
 * the screen, viewDidLoad wires its controls, and the first viewWillAppear starts the camera under
 * a cover picture. Success fills in the time display and fades the cover away; failure gets one
 * retry before an alert. During a take the preview's progress drives the countdown. Leaving,
 * session errors and going to the background tear the camera down, and reloadCamera brings it back
 * after the last two. Control and camera callbacks hold the controller weakly, while the
 * notification observers use a bare pointer until the destructor drops them.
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
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"
#include "studio/common/SBHostServices.h"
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

#include <algorithm>
#include <cmath>

using platform::foundation::DispatchQueue;
using platform::foundation::Notification;
using platform::foundation::NotificationCenter;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// How far the cover reaches past the video on each side, so a video 1080 wide gets a cover 1096
// wide starting at -8.
constexpr double coverMargin = 8;

Application& application() { return Application::shared(); }
}  // namespace

// The controller must be owned by a shared pointer from the start, because self() and the weak
// pointers made from it depend on that.
std::shared_ptr<SBCameraController> SBCameraController::create(PreviewFactory previewFactory) {
  return std::shared_ptr<SBCameraController>(new SBCameraController(std::move(previewFactory)));
}

SBCameraController::SBCameraController(PreviewFactory previewFactory)
    : SBViewController(FromStoryboard{}),
      previewFactory_(std::move(previewFactory)),
      metronomePlayer_(std::make_shared<SBMetronome>()) {
  setTitle(QLocale().toUpper(localizedString(QStringLiteral("Camera"))));
  isFirstLoad = true;
  registerSegue(showMetronomeSegue, SegueKind::Present,
                [] { return std::make_shared<NavigationController>(SBMetronomeSongController::create()); });
  registerSegue(showInputLevelSegue, SegueKind::Present,
                [] { return std::make_shared<NavigationController>(SBVocalyneInputViewController::create()); });
  // The video picker comes from the host. Without one its segue is not registered, so it must not
  // be performed.
  if (auto picker = SBHostServices::hooks().mediaPickerScreen) {
    registerSegue(showVideoPickerSegue, SegueKind::Present,
                  [picker] { return std::make_shared<NavigationController>(picker()); });
  }
  auto& center = NotificationCenter::defaultCenter();
  // These blocks capture a bare `this`, because shared_from_this cannot be used while the
  // constructor runs. They are delivered on the main queue, and the destructor resets the
  // observations.
  interruptObservation_ = center.addObserver(SBCameraView::interruptNotification, nullptr, &DispatchQueue::main(),
                                             [this](const Notification&) { handleRecordingInterrupt(); });
  sessionErrorObservation_ = center.addObserver(SBCameraView::sessionErrorNotification, nullptr, &DispatchQueue::main(),
                                                [this](const Notification&) { handleRecordingSessionError(); });
  routeChangeObservation_ =
      center.addObserver(platform::audio::AudioSession::routeChangeNotification, nullptr, &DispatchQueue::main(),
                         [this](const Notification&) { microphoneRouteChanged(); });
}

SBCameraController::~SBCameraController() {
  interruptObservation_.reset();
  sessionErrorObservation_.reset();
  routeChangeObservation_.reset();
  recordEndObservation_.reset();
}

std::shared_ptr<SBCameraController> SBCameraController::self() {
  return std::static_pointer_cast<SBCameraController>(shared_from_this());
}

void SBCameraController::loadView() {
  mainCameraView_ = std::make_shared<SBMainCameraView>(QRectF(), previewFactory_);
  mainCameraView_->awakeFromNib();
  setView(mainCameraView_);
}

// The screen's controls keep their actions, and the controller keeps the screen. A strong pointer
// to the controller in any of these actions would close that circle and keep both alive, hence the
// weak ones.
void SBCameraController::viewDidLoad() {
  SBViewController::viewDidLoad();
  mainCameraView_->connectActions(std::weak_ptr<SBCameraControlsDelegate>(self()));
  const std::weak_ptr<SBCameraController> weakSelf = self();
  const auto connect = [weakSelf](Control& control, void (SBCameraController::*operation)()) {
    control.addAction(TouchUpInside, [weakSelf, operation](Control&) {
      if (const auto controller = weakSelf.lock()) ((*controller).*operation)();
    });
  };
  auto& screen = *mainCameraView_;
  connect(screen.headphoneView().continueButton(), &SBCameraController::didPressHeadPhoneRecord);
  connect(screen.headphoneView().cancelButton(), &SBCameraController::didPressHeadPhoneCancel);
  connect(screen.cameraTipView().continueButton(), &SBCameraController::didPressCameraTipCancel);
  connect(screen.recordOptionsView().recordNewButton(), &SBCameraController::didPressRecordOptionNew);
  connect(screen.recordOptionsView().stitchButton(), &SBCameraController::didPressRecordOptionStitch);
  connect(screen.cameraStopOptionView().previewButton(), &SBCameraController::didSelectPreviewRecording);
  connect(screen.cameraStopOptionView().discardButton(), &SBCameraController::didSelectDiscardRecording);
  screen.headphoneView().setHidden(true);
  screen.cameraTipView().setHidden(true);
  screen.recordOptionsView().setHidden(true);
  screen.recordingWarningView().setHidden(true);
  auto doubleTap = std::make_shared<TapGestureRecognizer>([weakSelf](GestureRecognizer& tap) {
    if (const auto controller = weakSelf.lock()) controller->handleDoubleTapGesture(tap);
  });
  doubleTap->setNumberOfTapsRequired(2);
  auto singleTap = std::make_shared<TapGestureRecognizer>([weakSelf](GestureRecognizer& tap) {
    if (const auto controller = weakSelf.lock()) controller->handleSingleTapGesture(tap);
  });
  // A single tap counts only once the double tap has failed; otherwise the first tap of a double
  // tap would also set off the single tap's action.
  singleTap->requireGestureRecognizerToFail(doubleTap);
  // The controls under the taps keep their touches.
  for (const auto& tap : {doubleTap, singleTap}) {
    tap->setCancelsTouchesInView(false);
    screen.addGestureRecognizer(tap);
  }
}

void SBCameraController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  // The camera is started here on the first appearance only. Coming back from a screen shown on
  // top leaves the running camera alone but still refreshes the import button and the metronome
  // text.
  if (isFirstLoad) {
    didRetryCameraReload_ = false;
    setupCamera();
    isFirstLoad = false;
  }
  checkDisplayVideoImportButton();
  checkDisplayMetronomeInfo();
  registerForAppBackgroundNotification();
  registerForAppWillForegroundNotification();
  registerForAppWillResignActiveNotification();
}

// The app notifications registered in viewWillAppear are given up here, so the pairs must stay
// matched when one is added.
void SBCameraController::viewWillDisappear(bool animated) {
  SBViewController::viewWillDisappear(animated);
  unRegisterForAppBackgroundNotification();
  unRegisterForAppWillForegroundNotification();
  unRegisterForAppWillResignActiveNotification();
}

void SBCameraController::viewDidDisappear(bool animated) {
  SBViewController::viewDidDisappear(animated);
  removeCover();
}

void SBCameraController::didReceiveMemoryWarning() { cameraPosterImage_ = QImage(); }

unsigned SBCameraController::supportedInterfaceOrientations() const {
  return OrientationPortrait | OrientationLandscapeLeft | OrientationLandscapeRight;
}

bool SBCameraController::shouldAutorotateToInterfaceOrientation(unsigned) const { return !isInRecordingMode_; }

// Without a project video the size is empty, and the covers are then no more than their margins.
QSizeF SBCameraController::videoSize() const {
  const auto* video = projectVideo();
  return video ? video->videoSize() : QSizeF();
}

QRectF SBCameraController::cellFrame() const {
  const auto cell = recordVideoView();
  return cell ? cell->recordingFrame() : QRectF();
}

// Zero stands for no cell or no clip in it; cameraLoaded relies on this to decide whether there is
// an earlier segment to show.
double SBCameraController::cellClipDuration() const {
  const auto cell = recordVideoView();
  return cell && cell->videoAsset() ? cell->videoAsset()->duration() : 0;
}

void SBCameraController::track(const QString& event, const QVariantMap& properties) {
  SBAppAnalytics::sharedInstance().track(event, properties);
}

// Runs the follow-up in both cases: after the dismissal when something is presented, at once when
// nothing is. An empty function is allowed when nothing is presented.
void SBCameraController::dismissPresented(std::function<void()> then) {
  if (presentedViewController()) return dismiss(true, std::move(then));
  if (then) then();
}

// Loading and releasing the camera.

void SBCameraController::makeCover(const QImage& image, const QRectF& frame) {
  loadingImageView_ = std::make_shared<ImageView>(image);
  loadingImageView_->setFrame(frame);
}

void SBCameraController::removeCover() {
  if (!loadingImageView_) return;
  loadingImageView_->removeFromSuperview();
  loadingImageView_.reset();
}

// Starts the camera for the whole project size and the current cell, and hands the outcome to
// cameraSetupFinished. The cover goes over the preview to hide it until the camera is ready.
void SBCameraController::setupCamera() {
  const QSizeF size = videoSize();
  const std::weak_ptr<SBCameraController> weakSelf = self();
  const auto preview =
      mainCameraView_->startCameraForFrame(QRectF(QPointF(), size), cellFrame(), [weakSelf](bool success, bool) {
        if (const auto controller = weakSelf.lock()) controller->cameraSetupFinished(success);
      });
  preview->setMetronome(metronomePlayer_);
  // A cover left by coverAndRelease is used again, so the picture stays the same from release to
  // restart. A new one is made only when there is none.
  if (!loadingImageView_)
    makeCover(cameraPosterImage_,
              QRectF(QPointF(), size).marginsAdded(QMarginsF(coverMargin, coverMargin, coverMargin, coverMargin)));
  preview->previewView()->addSubview(loadingImageView_);
}

// Clearing the flag gives each deliberate reload its own retry. The retry inside
// cameraSetupFinished must not come through here for that reason.
void SBCameraController::reloadCamera() {
  didRetryCameraReload_ = false;
  setupCamera();
}

// The first failure tears the camera down, sets up the audio session again and retries. The second
// shows an alert, and closing it releases the camera and tells the delegate that the screen was
// cancelled.
void SBCameraController::cameraSetupFinished(bool success) {
  if (success) return cameraLoaded();
  removeCover();
  const std::weak_ptr<SBCameraController> weakSelf = self();
  if (didRetryCameraReload_) {
    showAlert(localizedString(QStringLiteral("Error")),
              localizedString(QStringLiteral("An error occured, please try again")), [weakSelf] {
                const auto controller = weakSelf.lock();
                if (!controller) return;
                // Touches are ignored until the teardown has finished. The matching end call below
                // runs even if the controller or its delegate has gone by then, or the app would
                // stay deaf to touches.
                application().beginIgnoringInteractionEvents();
                controller->mainCameraView_->cameraView().teardownWithCompletionHandler([weakSelf] {
                  DispatchQueue::main().async([weakSelf] {
                    const auto controller = weakSelf.lock();
                    const auto delegate = controller ? controller->cameraDelegate_.lock() : nullptr;
                    if (delegate) delegate->sbCameraControllerDidCancel(*controller);
                    application().endIgnoringInteractionEvents();
                  });
                });
              });
    return;
  }
  mainCameraView_->cameraView().teardownWithCompletionHandler([weakSelf] {
    const auto controller = weakSelf.lock();
    if (!controller) return;
    SBCameraView::setupAudioSession();
    // The flag must be set before the camera starts again, so that a second failure reaches the
    // alert. Calling reloadCamera here would clear it and retry without end.
    controller->didRetryCameraReload_ = true;
    controller->setupCamera();
  });
}

// The count starts from the maximum rounded up and loses a second each whole
// second recorded, so what it says has been recorded never runs ahead of the
// take, whose length decides whether it is long enough to keep.
void SBCameraController::setDurationLabel(double maximum, double taken) {
  constexpr double storedLengthSlack = 0.001;  // lengths are stored in single precision
  // The slack keeps a length stored as slightly more than a whole second from being rounded up. A
  // maximum of 30.0004 counts as 30, not 31, and after 2.7 seconds the label shows 28 left.
  const double left = std::ceil(maximum - storedLengthSlack) - std::floor(taken);
  Label& label = mainCameraView_->cameraTopBarView().durationLabel();
  const QString text = QStringLiteral("- %1").arg(convertTimeInterval(std::max(left, 0.0)));
  label.setText(text);
  label.setAccessibilityValue(accessibilityLabelForTimeString(text));
}

// Brings the controls in line with the camera that has just started, then fades out the cover. The
// maximum must reach the time display before any segment is drawn, since progress is shown against
// it.
void SBCameraController::cameraLoaded() {
  SBCameraView& camera = mainCameraView_->cameraView();
  const double maximum = camera.maxRecordTime();
  setDurationLabel(camera.remainingRecordTime());
  SBCameraTimeDisplay& timeDisplay = mainCameraView_->cameraTimeDisplay();
  timeDisplay.setMaxRecordingTime(maximum);
  setupMicRate();
  // A clip already in the cell appears as one finished segment: it is opened, given its full
  // length and closed, in the order a live take would follow.
  if (const double duration = cellClipDuration(); duration > 0) {
    timeDisplay.startNewRecordingSegment();
    timeDisplay.updateCurrentRecordedSegmentProgress(duration);
    timeDisplay.finalizeCurrentRecordingSegment();
  }
  handleShowFlashButton();
  SBCenteredScrollView& zoom = camera.cameraCenteredScrollView();
  zoom.setScrollDelegate(this);
  zoom.setZoomScale(zoom.bestLookingZoomSize(), false);

  const std::weak_ptr<SBCameraController> weakSelf = self();
  if (const auto cover = loadingImageView_) {
    View::animate(
        fadeSeconds, [cover] { cover->setAlpha(0); },
        [weakSelf, cover](bool) {
          const auto controller = weakSelf.lock();
          // The fade can end after the cover was removed or replaced by another setup. Only the
          // cover this animation began with may be removed here, and the tip or guide video is
          // shown only in that case.
          if (!controller || controller->loadingImageView_ != cover) return;
          controller->removeCover();
          if (SBVocalyneSettings::sharedSettings().didShowCameraTip()) {
            controller->showNewGuideVideo();
          } else {
            // Noted before the tip appears, so later loads go on to showNewGuideVideo instead.
            SBVocalyneSettings::sharedSettings().setDidShowCameraTip(true);
            controller->showCameraTip();
          }
        });
  }
  mainCameraView_->videoPreview()->setProgressBlock([weakSelf, maximum](double seconds) {
    const auto controller = weakSelf.lock();
    if (!controller) return;
    // The take's own clock: its camera file begins a trip of sound in and out
    // after the take's first instant on the preview.
    const SBCameraView& camera = controller->mainCameraView_->cameraView();
    // With latencies of 0.01 in and 0.02 out, 2.02 seconds on the preview are 1.99 seconds of
    // take, so the label has lost one second and not two. The first moments would come out
    // negative and are held at 0.
    const double taken = std::max(seconds - camera.inputLatency() - camera.outputLatency(), 0.0);
    controller->setDurationLabel(maximum, taken);
    controller->mainCameraView_->cameraTimeDisplay().updateCurrentRecordedSegmentProgress(taken);
  });
}

void SBCameraController::showCameraTip() {
  SBCameraTipView& tip = mainCameraView_->cameraTipView();
  // The panel's animation starts only when the fade has ended. The captured shared pointer keeps
  // the panel alive until then.
  sbFadeCameraPanelIn(tip, fadeSeconds, [view = tip.shared_from_this()](bool) {
    static_cast<SBCameraTipView&>(*view).timerAnimationView().startAnimating();
  });
}

// Fades the cover in over the running preview and only then tears down the camera and the preview,
// so the picture is not seen to break off. `then` runs on the main queue afterwards. The cover
// stays in loadingImageView_, where setupCamera or viewDidDisappear finds it.
void SBCameraController::coverAndRelease(std::function<void()> then) {
  makeCover(cameraPosterImage_,
            QRectF(QPointF(), videoSize()).marginsAdded(QMarginsF(coverMargin, coverMargin, coverMargin, coverMargin)));
  const auto cover = loadingImageView_;
  cover->setAlpha(0);
  const auto preview = mainCameraView_->videoPreview();
  if (preview) preview->previewView()->addSubview(cover);
  application().beginIgnoringInteractionEvents();
  const std::weak_ptr<SBCameraController> weakSelf = self();
  View::animate(
      fadeSeconds, [cover] { cover->setAlpha(1); },
      [weakSelf, preview, then](bool) {
        const auto controller = weakSelf.lock();
        // Touches were turned off before the fade, so this early way out has to turn them on again
        // too.
        if (!controller) return application().endIgnoringInteractionEvents();
        controller->mainCameraView_->cameraView().teardownWithCompletionHandler([preview, then] {
          if (preview) preview->teardown();
          DispatchQueue::main().async(then);
          application().endIgnoringInteractionEvents();
        });
      });
}

// The quick teardown for events that cannot wait for a fade: there is no cover and no completion.
// It does not restart the camera; its callers leave that to a later reloadCamera.
void SBCameraController::tearDownCameraForAppEvent() {
  mainCameraView_->cameraView().teardownWithCompletionHandler({});
  if (const auto preview = mainCameraView_->videoPreview()) preview->teardown();
  SBCameraView::reloadCameraResources();
}

// The delegate hears of the cancel only after the camera is released, so whatever it does next
// does not compete with the teardown.
void SBCameraController::didPressDoneButton(Control&) {
  coverAndRelease([weakSelf = std::weak_ptr<SBCameraController>(self())] {
    const auto controller = weakSelf.lock();
    const auto delegate = controller ? controller->cameraDelegate_.lock() : nullptr;
    if (delegate) delegate->sbCameraControllerDidCancel(*controller);
  });
}

void SBCameraController::handleRecordingSessionError() {
  if (!isViewLoaded()) return;
  SBCameraView& camera = mainCameraView_->cameraView();
  // A failure while the camera is still loading is left to cameraSetupFinished, which has its own
  // retry and alert.
  if (camera.isLoading()) return;
  if (camera.isRecording()) {
    mainCameraView_->cameraTimeDisplay().deleteAllRecordedSegments();
    mainCameraView_->cameraTimeDisplay().finalizeCurrentRecordingSegment();
  }
  // The recording state is checked before this call because the teardown ends the camera it is
  // read from. The lines after it put the buttons and the recording mode back by hand, as the take
  // is abandoned.
  tearDownCameraForAppEvent();
  isInRecordingMode_ = false;
  recordEndObservation_.reset();
  Button& record = mainCameraView_->cameraBottomBarView().recordButton();
  record.setSelected(false);
  record.setEnabled(true);
  enableOtherCameraControls(true);
  track(QStringLiteral("SBCameraControllerFailure"),
        {{QStringLiteral("operation"), QStringLiteral("handleRecordingSessionError")}});
  const std::weak_ptr<SBCameraController> weakSelf = self();
  showAlert(localizedString(QStringLiteral("Error")),
            localizedString(QStringLiteral("Your video could not be saved, please try again. If you are using "
                                           "bluetooth headphones, please turn bluetooth off and on and reconnect them "
                                           "before recording")),
            [weakSelf] {
              if (const auto controller = weakSelf.lock()) controller->reloadCamera();
            });
}

// The recording check matters because handleRecord also serves the record control: an interruption
// may act on a running take but must not begin one. The view check comes first, since the screen
// does not exist before loadView.
void SBCameraController::handleRecordingInterrupt() {
  if (isViewLoaded() && mainCameraView_->cameraView().isRecording()) handleRecord();
}

void SBCameraController::applicationWillResignActive(const Notification&) {
  if (mainCameraView_->cameraView().isRecording()) handleRecord();
}

// The input level screen is closed, while other presented screens stay up. A running take is
// handed to handleRecord before the teardown, which would otherwise take the camera away from
// under it.
void SBCameraController::applicationDidEnterBackground(const Notification&) {
  appBackgrounded_ = true;
  if (auto* navigation = dynamic_cast<NavigationController*>(presentedViewController())) {
    if (!navigation->viewControllers().empty() &&
        dynamic_cast<SBVocalyneInputViewController*>(navigation->viewControllers().front().get()))
      dismissPresented({});
  }
  if (mainCameraView_->cameraView().isRecording()) handleRecord();
  tearDownCameraForAppEvent();
}

void SBCameraController::applicationWillForeground(const Notification&) {
  // Merely losing focus does not tear the camera down, so it is reloaded only after a real trip to
  // the background. It also stays off while a navigation screen covers this one.
  if (appBackgrounded_ && !dynamic_cast<NavigationController*>(presentedViewController())) reloadCamera();
}
