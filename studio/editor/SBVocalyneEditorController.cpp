/*
 * Runs the editor screen around one state, currentMode_, which decides the title, the bar buttons,
 * the enabled toolbar buttons and who receives touches on the grid. The first appearance lays out
 * the grid from the frame dictionary; setTopBarForMode then moves between modes, and enterMenuMode
 * and leaveMenuMode wrap it to remember a pending take or guide video while a menu covers it.
 * Playback code keeps isPlaying_, the play button and the preview in step, whether a press, the
 * end of the video or an application event causes the change. Once the screen has appeared, a take
 * left undecided is matched to its cell and offered for review, or discarded.
 */
#include "studio/editor/SBVocalyneEditorController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"
#include "studio/common/SBCenteredScrollView.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/editor/Logging.h"
#include "studio/editor/SBEditorTrimMenuView.h"
#include "studio/editor/SBVideoTimeTrimmerControl.h"
#include "studio/editor/SBVocalyneEditorPreviewBar.h"
#include "studio/editor/SBVocalyneEditorTrimClipMenu.h"
#include "studio/editor/SBVocalyneEditorTrimMenu.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/preview/SBVocalyneClipVideoPlayerView.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBRecordingMetadata.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <array>
#include <utility>

using platform::foundation::NotificationCenter;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// Upper-cases by the rules of the current locale, because some letters depend on the language: a
// Turkish "i" becomes a dotted capital, which QString's own toUpper does not give.
QString localizedUpper(const char* key) { return QLocale().toUpper(localizedString(QString::fromLatin1(key))); }

// The item is made with an empty action; a caller that wants taps answered sets one afterwards.
std::shared_ptr<BarButtonItem> imageButton(const char* image, const char* accessibilityLabel) {
  auto item = BarButtonItem::withImage(sbBundleImage(QString::fromLatin1(image)), BarButtonItem::Style::Plain, {});
  item->setAccessibilityLabel(localizedString(QString::fromLatin1(accessibilityLabel)));
  return item;
}

QColor halfOpaque(QColor colour) {
  colour.setAlphaF(0.5);
  return colour;
}

// The five panel buttons of the host view's toolbar.
std::array<BarButtonItem*, 5> toolbarButtons(SBVocalyneEditorView& host) {
  // These are borrowed pointers to buttons of the host view, so the array must not outlive the
  // host.
  return {&host.volumeBarButton(), &host.playBarButton(), &host.watermarkBarButton(), &host.filterBarButton(),
          &host.styleBarButton()};
}

// Whether `location` is a file directly inside `folder`.
bool isInFolder(const QUrl& location, const QUrl& folder) {
  if (!location.isLocalFile() || !folder.isLocalFile()) return false;
  // canonicalPath resolves symbolic links and "..", so two spellings of one folder compare equal.
  // It gives an empty string for a folder that does not exist, and the isEmpty check keeps two
  // missing folders from counting as a match. A file in a subfolder does not match either, since
  // its direct parent is compared.
  const QString parent = QFileInfo(location.toLocalFile()).absoluteDir().canonicalPath();
  return !parent.isEmpty() && parent == QDir(folder.toLocalFile()).canonicalPath();
}
}  // namespace

std::shared_ptr<SBVocalyneEditorController> SBVocalyneEditorController::create() {
  // make_shared cannot reach the private constructor, hence the plain new. The segues are
  // registered once the shared_ptr owns the controller, because shared_from_this, and with it
  // weakSelfAs, does not work during construction.
  auto controller = std::shared_ptr<SBVocalyneEditorController>(new SBVocalyneEditorController());
  controller->registerEditorSegues();
  return controller;
}

SBVocalyneEditorController::SBVocalyneEditorController() : SBViewController(FromStoryboard{}) {
  setTitle(localizedUpper("Create"));
  // Stays true until the first viewWillAppear has done its one-time set-up of the grid.
  isFirstLoad = true;
  setShareButton();
  setCancelToFeedButton();
  auto& center = NotificationCenter::defaultCenter();
  interruptObserver_ = center.addObserver(audioVisualInterruptNotification, nullptr, nullptr,
                                          [this](const auto& notification) { handlePreviewInterrupt(notification); });
  previewEndObserver_ = center.addObserver(SBVideoPreviewView::didEndNotification, nullptr, nullptr,
                                           [this](const auto& notification) { handlePreviewEnd(notification); });
}

SBVocalyneEditorController::~SBVocalyneEditorController() = default;

SBVocalyneEditorView& SBVocalyneEditorController::mainEditorView() {
  // Asking for the view loads it when that has not happened yet, so loadView has filled
  // mainEditorView_ before it is dereferenced. Code that may run before the view is loaded should
  // go through here and not use the member directly.
  view();
  return *mainEditorView_;
}

SBVocalyneVideoView& SBVocalyneEditorController::gridView() { return mainEditorView().videoView(); }

void SBVocalyneEditorController::loadView() {
  mainEditorView_ = std::make_shared<SBVocalyneEditorView>();
  auto permissionCard = SBAppPermissionView::createWithStandardRows();
  // viewDidLoad takes the permission card back from the host to set its delegate, so the card has
  // to be in place before loading ends.
  mainEditorView_->setPermissionView(permissionCard);
  setView(mainEditorView_);
}

void SBVocalyneEditorController::viewDidLoad() {
  mainEditorView_->permissionView()->setPermissionDelegate(this);
  mainEditorView_->setTransitionDelegate(this);
  installStylePickers();
  // Has to come before trimMenu() is used below to wire the clip trim controls, since it puts that
  // menu in place.
  installTrimMenu();
  mainEditorView_->playBarButton().setAction([this](BarButtonItem&) { didSelectPreview(); });
  mainEditorView_->watermarkBarButton().setAction([this](BarButtonItem&) { didSelectWatermark(); });
  SBVocalyneEditorPreviewBar& bar = mainEditorView_->previewBar();
  bar.playButton().addAction(TouchUpInside, [this](Control&) { didSelectPlayPause(); });
  bar.timeSlider().addAction(TouchDown, [this](Control&) { didTouchDownPreviewTimeSlider(); });
  bar.timeSlider().addAction(ValueChanged, [this](Control&) { didChangePreviewTimeSlider(); });
  // A finger may lift outside the slider; without TouchUpOutside the scrub begun on touch down
  // would stay open.
  bar.timeSlider().addAction(TouchUpInside | TouchUpOutside, [this](Control&) { didEndTouchPreviewTimeSlider(); });
  mainEditorView_->volumeBarButton().setAction([this](BarButtonItem&) { didSelectVolume(); });
  SBVocalyneEditorTrimClipMenu& clipTrim = trimMenu().trimClipTimeControl();
  clipTrim.zoomSlider().addAction(ValueChanged, [this](Control&) { didChangeZoomValue(); });
  clipTrim.zoomSlider().addAction(TouchUpInside | TouchUpOutside, [this](Control&) { didChangeFinishZoomValue(); });
  clipTrim.rotateButton().addAction(TouchUpInside, [this](Control&) { didSelectRotateButton(); });
}

void SBVocalyneEditorController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  // Both registrations are made at every appearance, ahead of the first-load return, and
  // viewWillDisappear takes them back; moving them below the return would leave the editor deaf to
  // these events after coming back from another screen.
  registerForAppBackgroundNotification();
  registerForAppWillResignActiveNotification();
  if (!isFirstLoad) return;
  // Only asks for the pruning; viewDidAppear does it once the transition is over.
  // viewWillDisappear clears the flag, so a later return to the editor leaves the stack alone.
  prunesNavigationStack_ = true;
  SBCenteredScrollView& scrollView = mainEditorView().mainScrollView();
  // The cells are laid out in the unscaled view; the next layout fits it again.
  scrollView.setZoomScale(1);
  // The order matters: the grid needs its cells before setupRecordViewSelection gives each a tap
  // recogniser, and its size before the scroll view takes that as zoom and content size.
  gridView().setupFrameWithDictionary(frameDictionary_);
  setupRecordViewSelection();
  scrollView.setZoomViewOriginalSize(gridView().videoSize());
  scrollView.setContentSize(gridView().videoSize());
  isFirstLoad = false;
  navigationItem().rightBarButtonItem()->setEnabled(gridView().hasAtLeastOneClipRecorded());
}

void SBVocalyneEditorController::viewDidAppear(bool animated) {
  SBViewController::viewDidAppear(animated);
  if (prunesNavigationStack_) pruneNavigationStack();
  mainEditorView().mainScrollView().setShouldDisableManualZoom(true);
  showRateAppView();
  if (!SBVocalyneSettings::sharedSettings().didShowStartRecordOnboard()) showStartRecordingTip();
  checkUnfinishedRecording();
  // displayOnReturn_ is emptied by the exchange while the task is built, so a display is opened
  // once and not at each later appearance. The weak pointer drops the display if the editor is
  // gone when the main queue gets to it, and lets the editor be destroyed meanwhile.
  if (displayOnReturn_) {
    platform::foundation::DispatchQueue::main().async(
        [editor = std::weak_ptr<ViewController>(shared_from_this()), display = std::exchange(displayOnReturn_, {})] {
          if (editor.lock()) display();
        });
  }
}

void SBVocalyneEditorController::viewWillDisappear(bool animated) {
  prunesNavigationStack_ = false;
  unRegisterForAppBackgroundNotification();
  unRegisterForAppWillResignActiveNotification();
  SBViewController::viewWillDisappear(animated);
}

// The pickers that led here leave the stack: on a phone the layout and length pickers
// (indices 1 and 2), on a tablet the layout picker alone (its length sheet was presented).
void SBVocalyneEditorController::pruneNavigationStack() {
  NavigationController* stack = navigationController();
  if (!stack || stack->viewControllers().size() <= 2) return;
  auto controllers = stack->viewControllers();
  const bool pad = traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
  // The end of the range is exclusive. On a phone, start, layout, length and editor become start
  // and editor; on a tablet, start, layout and editor become the same two. A stack of two or fewer
  // has nothing in between and was left alone above.
  controllers.erase(controllers.begin() + 1, controllers.begin() + (pad ? 2 : 3));
  stack->setViewControllers(std::move(controllers), false);
}

void SBVocalyneEditorController::showStartRecordingTip() {
  const auto cells = gridView().spotGrids();
  if (cells.empty()) return;
  // The tip points at where the cell is shown, so the grid must have its fit.
  if (Window* shownIn = view().window()) shownIn->layoutIfNeeded();
  const QRectF cell = cells.front()->superview()->convertRect(cells.front()->frame(), mainEditorView_.get());
  // A 20 by 20 square around the middle of the cell, shifted 2 points left. For a cell at (0, 0)
  // of 100 by 80 it is (38, 30, 20, 20), with its centre at (48, 40).
  const QRectF anchor(cell.x() - 12 + cell.width() / 2, cell.y() - 10 + cell.height() / 2, 20, 20);
  mainEditorView_->showTipWithMessage(localizedString(QStringLiteral("Start Recording")), anchor,
                                      SBVocalyneEditorView::TipDirection::Below);
  // Recorded after the tip has been put up: with an empty grid the early return leaves the setting
  // alone, and the next appearance tries again.
  SBVocalyneSettings::sharedSettings().setDidShowStartRecordOnboard(true);
}

// ---------------------------------------------------------------------------------
// Modes and the top bar.

void SBVocalyneEditorController::setTopBarForMode(int mode) {
  if (mode == currentMode_) return;
  SBVocalyneEditorView& host = mainEditorView();
  SBVocalyneVideoView& grid = gridView();
  currentMode_ = mode;
  const auto allToolbarButtons = toolbarButtons(host);
  // Every panel mode but its own disables the other four panel buttons.
  const auto disableAllBut = [&](BarButtonItem& own) {
    for (BarButtonItem* button : allToolbarButtons) {
      if (button != &own) button->setEnabled(false);
    }
  };
  const auto closeButton = [] { return imageButton("MenuClose", "Close Menu"); };
  switch (mode) {
    case SoundMode: {
      disableAllBut(host.volumeBarButton());
      setTitle(localizedUpper("Sound"));
      auto audio = BarButtonItem::withTitle(localizedUpper("Audio"), BarButtonItem::Style::Plain, {});
      audio->setAccessibilityLabel(localizedString(QStringLiteral("Get Audio Files")));
      audio->setTitleTextAttributes(sbAppBoldFontWithSize(14), sbAppLightTextColor(), StateNormal);
      audio->setTitleTextAttributes(sbAppBoldFontWithSize(14), halfOpaque(sbAppLightTextColor()), StateDisabled);
      navigationItem().setLeftBarButtonItem(audio);
      navigationItem().setRightBarButtonItem(imageButton("RecordGood", "Close Sound Menu"));
      navigationItem().rightBarButtonItem()->setAction([this](BarButtonItem&) { didPressVolumeGood(); });
      break;
    }
    case WatermarkMode: {
      disableAllBut(host.watermarkBarButton());
      installTapScrollGesture();
      setTitle(localizedUpper("Watermark"));
      auto close = closeButton();
      close->setAction([this](BarButtonItem&) { didPressCloseWatermark(); });
      navigationItem().setLeftBarButtonItem(close);
      navigationItem().setRightBarButtonItem(nullptr);
      break;
    }
    // The toolbar buttons are left as they are in this mode, so a menu can be opened over the
    // review. The grid tap installed here plays and pauses the take.
    case RecordConfirmationMode:
      installTapScrollGesture();
      setTitle(localizedUpper("Add Video"));
      navigationItem().setRightBarButtonItem(imageButton("RecordGood", "Accept Video"));
      navigationItem().rightBarButtonItem()->setAction([this](BarButtonItem&) { didPressRecordGood(); });
      navigationItem().setLeftBarButtonItem(imageButton("RecordRedo", "Re-Record video"));
      navigationItem().leftBarButtonItem()->setAction([this](BarButtonItem&) { didPressRecordRedo(); });
      break;
    case GuideVideoConfirmationMode:
      // No grid tap is installed here, as the guide video itself is moved and tapped in its cell.
      // The editing mode of the scroll view lasts until the default branch switches it off.
      host.mainScrollView().setHandleEditingMode(true);
      setTitle(localizedUpper("Add Video"));
      navigationItem().setRightBarButtonItem(imageButton("RecordGood", "Accept Video"));
      navigationItem().rightBarButtonItem()->setAction([this](BarButtonItem&) { didPressGuideVideoGood(); });
      navigationItem().setLeftBarButtonItem(imageButton("RecordRedo", "Back to Camera"));
      navigationItem().leftBarButtonItem()->setAction([this](BarButtonItem&) { didPressGuideVideoRedo(); });
      break;
    case PreviewMode:
      installTapScrollGesture();
      setTitle(localizedUpper("Preview"));
      navigationItem().setLeftBarButtonItem(closeButton());
      navigationItem().setRightBarButtonItem(nullptr);
      break;
    case FiltersMode:
      disableAllBut(host.filterBarButton());
      installTapScrollGesture();
      setTitle(localizedUpper("Filters"));
      navigationItem().setLeftBarButtonItem(closeButton());
      navigationItem().leftBarButtonItem()->setAction([this](BarButtonItem&) { didPressCloseFilters(); });
      navigationItem().setRightBarButtonItem(nullptr);
      break;
    case StyleMode:
      disableAllBut(host.styleBarButton());
      installTapScrollGesture();
      setTitle(localizedUpper("Style"));
      navigationItem().setLeftBarButtonItem(closeButton());
      navigationItem().leftBarButtonItem()->setAction([this](BarButtonItem&) { didPressCloseStyle(); });
      navigationItem().setRightBarButtonItem(nullptr);
      break;
    // Create mode undoes what the other modes changed. The grid needs its own call to take touches
    // again, because removing the tap recogniser does not restore them.
    default:
      for (BarButtonItem* button : allToolbarButtons) button->setEnabled(true);
      removeTapScrollGesture();
      host.mainScrollView().setHandleEditingMode(false);
      grid.setUserInteractionEnabled(true);
      setTitle(localizedUpper("Create"));
      setCancelToFeedButton();
      setShareButton();
      // setShareButton has just replaced the item, so the enabled state has to be set after it, on
      // the new one.
      navigationItem().rightBarButtonItem()->setEnabled(grid.hasAtLeastOneClipRecorded());
      break;
  }
}

// What is remembered here is read from the current mode, so it must happen before setTopBarForMode
// overwrites that. Passing from one menu to another keeps the decision already stored, because
// currentMode_ is then a menu's mode and neither confirmation matches.
void SBVocalyneEditorController::enterMenuMode(int mode) {
  if (currentMode_ == RecordConfirmationMode || currentMode_ == GuideVideoConfirmationMode)
    decisionBehindMenu_ = currentMode_;
  // The trimmer holds this take's trim once the review's preview is there.
  if (currentMode_ == RecordConfirmationMode && videoPreviewView_ && metaRecordingData_) {
    reviewTrimBehindMenu_ = ReviewTrim{metaRecordingData_->value(SBRecordingMetadata::videoURLKey),
                                       trimMenu().timeControl().stopTimeValue()};
  }
  // The guide video waits where it was placed, silent under the menu's own preview.
  if (currentMode_ == GuideVideoConfirmationMode && guideVideoPlayView_) guideVideoPlayView_->pausePlayer();
  setTopBarForMode(mode);
}

// The decision leaves the toolbar as it finds it, so the menu's disabled buttons come back here.
void SBVocalyneEditorController::leaveMenuMode() {
  // Taking the decision out resets it to Create mode, so leaving a second time cannot bring back
  // an old decision.
  const int behind = std::exchange(decisionBehindMenu_, CreateMode);
  // The remembered mode is restored only while there is still something to decide: metadata for a
  // take, an export session for a guide video. If a menu opened over a review and
  // metaRecordingData_ has been emptied since, the editor goes to Create mode and the kept trim is
  // dropped with it. With no decision stored the result is false as well.
  const bool awaited = behind == RecordConfirmationMode
                           ? metaRecordingData_.has_value()
                           : behind == GuideVideoConfirmationMode && guideVideoExportSession_;
  if (!awaited) {
    reviewTrimBehindMenu_.reset();
    return setTopBarForMode(CreateMode);
  }
  setTopBarForMode(behind);
  for (BarButtonItem* button : toolbarButtons(mainEditorView())) button->setEnabled(true);
  if (behind == GuideVideoConfirmationMode) {
    // The guide video is moved and tapped in its cell: the menu's grid tap and lock go with it.
    removeTapScrollGesture();
    gridView().setUserInteractionEnabled(true);
  }
}

// Built again even where the menu left the preview playing: the panel's leaving lays the
// grid out for the Create mode, which the review's trim menu would cover.
void SBVocalyneEditorController::resumeDecisionAfterMenu() {
  // Reads the mode that leaveMenuMode has restored, so it must be called after it; in Create mode
  // neither branch applies and nothing happens.
  if (currentMode_ == RecordConfirmationMode) {
    handlePreviewClose();
    showConfirmRecordMenu(true);
  } else if (currentMode_ == GuideVideoConfirmationMode) {
    resumeGuideVideoPlacement();
  }
}

// Does nothing when no recogniser is installed. The scroll view lets go of the recogniser before
// the pointer is reset, since the call needs the object. Touches on the grid stay off; a caller
// that wants them back switches them on itself.
void SBVocalyneEditorController::removeTapScrollGesture() {
  if (tapScrollGesture_) mainEditorView().mainScrollView().removeGestureRecognizer(*tapScrollGesture_);
  tapScrollGesture_.reset();
}

// A new recogniser replaces the stored one, which leaves the scroll view so that a
// tap is never handled twice.
void SBVocalyneEditorController::installTapScrollGesture() {
  removeTapScrollGesture();
  SBCenteredScrollView& scrollView = mainEditorView().mainScrollView();
  tapScrollGesture_ = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& recognizer) {
    if (recognizer.state() == GestureRecognizer::State::Ended) handleScrollViewTapGesture();
  });
  scrollView.addGestureRecognizer(tapScrollGesture_);
  // The cells have tap recognisers of their own. With touches off in the grid, a tap goes to the
  // scroll view's recogniser and does not start the cell's path to the camera.
  gridView().setUserInteractionEnabled(false);
}

// The modes not named here ignore the tap: in Watermark, Preview and Filters it changes nothing,
// even though the recogniser is installed.
void SBVocalyneEditorController::handleScrollViewTapGesture() {
  if (currentMode_ == SoundMode) showVolumeMenu(false);
  if (currentMode_ == RecordConfirmationMode) didSelectPlayPause();
  if (currentMode_ == StyleMode) showStyleMenu(false);
}

void SBVocalyneEditorController::setShareButton() {
  auto share = BarButtonItem::withTitle(localizedUpper("Save & Share"), BarButtonItem::Style::Done,
                                        [this](BarButtonItem&) { didSelectShare(); });
  share->setTitleTextAttributes(sbAppBoldFontWithSize(14), sbAppBlueColor(), StateNormal);
  share->setTitleTextAttributes(sbAppBoldFontWithSize(14), halfOpaque(sbAppLightTextColor()), StateDisabled);
  navigationItem().setRightBarButtonItem(share);
}

void SBVocalyneEditorController::setCancelToFeedButton() {
  auto cancel = BarButtonItem::withTitle(localizedUpper("Cancel"), BarButtonItem::Style::Done,
                                         [this](BarButtonItem&) { didPressDoneButton(); });
  cancel->setAccessibilityLabel(localizedString(QStringLiteral("Close Menu")));
  cancel->setTitleTextAttributes(sbAppMediumFontWithSize(14), sbAppLightTextColor(), StateNormal);
  cancel->setTitleTextAttributes(sbAppMediumFontWithSize(14), halfOpaque(sbAppLightTextColor()), StateDisabled);
  navigationItem().setLeftBarButtonItem(cancel);
}

// Back to the studio's first screen, the start menu, where the project shows with
// the others; only an editor that is the stack's first screen closes the stack.
void SBVocalyneEditorController::didPressDoneButton() {
  NavigationController* stack = navigationController();
  if (!stack) return;
  // With a start menu below the editor the pop goes there and the studio stays open; an editor
  // alone on the stack has nothing to pop to, so the whole stack is dismissed by whoever presented
  // it.
  if (stack->viewControllers().size() > 1) return stack->popToRootViewController(true);
  if (ViewController* presenting = stack->presentingViewController()) presenting->dismiss(true);
}

// ---------------------------------------------------------------------------------
// Playing and scrubbing the preview.

void SBVocalyneEditorController::setPlayButtonPlaying(bool playing) {
  Button& play = mainEditorView().previewBar().playButton();
  play.setSelected(playing);
  play.setAccessibilityLabel(localizedString(playing ? QStringLiteral("Pause") : QStringLiteral("Play")));
  // Pressing the button starts sound only while it shows Play, so the media-session trait is
  // dropped while it shows Pause.
  play.setAccessibilityTraits(playing ? AccessibilityTraitButton
                                      : AccessibilityTraitButton | AccessibilityTraitStartsMediaSession);
}

void SBVocalyneEditorController::didSelectPlayPause() {
  mainEditorView().hideTip();
  if (!videoPreviewView_) return;
  // While a trim handle is being dragged the press is ignored, before the flag, the button or the
  // preview has changed.
  if (const auto* trimMenu = mainEditorView().trimMenuView(); trimMenu && trimMenu->isTimeControlMoving()) return;
  if (isPlaying_) {
    isPlaying_ = false;
    setPlayButtonPlaying(false);
    videoPreviewView_->pause();
    handlePreviewTrimPlay();
    return;
  }
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  // Once a clip is recorded and a project is open, the end is the project's recorded duration;
  // otherwise it is the preview's own length. With 12 seconds recorded, a preview standing at 12
  // is rewound before playing, while one at 11.5 plays on from there.
  const double length = gridView().hasAtLeastOneClipRecorded() && project ? project->recordedDuration()
                                                                          : videoPreviewView_->totalPlayDuration();
  if (length <= videoPreviewView_->currentTime()) {
    // Rewinds with the same begin, scrub and end sequence as a drag on the time slider; each
    // beginScrub needs its endScrub.
    videoPreviewView_->beginScrub();
    videoPreviewView_->scrubToValue(0, mainEditorView().previewBar().timeSlider().bounds().width());
    videoPreviewView_->endScrub();
  }
  isPlaying_ = true;
  setPlayButtonPlaying(true);
  videoPreviewView_->play();
  handlePreviewTrimPlay();
}

void SBVocalyneEditorController::didTouchDownPreviewTimeSlider() {
  if (videoPreviewView_) videoPreviewView_->beginScrub();
}

void SBVocalyneEditorController::didChangePreviewTimeSlider() {
  if (!videoPreviewView_) return;
  const Slider& slider = mainEditorView().previewBar().timeSlider();
  videoPreviewView_->scrubToValue(slider.value(), slider.bounds().width());
}

void SBVocalyneEditorController::didEndTouchPreviewTimeSlider() {
  if (videoPreviewView_) videoPreviewView_->endScrub();
}

// ---------------------------------------------------------------------------------
// Application and preview events.

void SBVocalyneEditorController::applicationWillResignActive(const platform::foundation::Notification&) {
  pausePreviewPlayerForAppEvents();
}

void SBVocalyneEditorController::applicationDidEnterBackground(const platform::foundation::Notification&) {
  pausePreviewPlayerForAppEvents();
}

void SBVocalyneEditorController::handlePreviewInterrupt(const platform::foundation::Notification&) {
  pausePreviewPlayerForAppEvents();
}

void SBVocalyneEditorController::pausePreviewPlayerForAppEvents() {
  // One interruption can arrive as several events, such as resigning active and then entering the
  // background. The first clears isPlaying_ and the others return here, so the pause is done once.
  // Playback is not resumed by this code; the person presses Play again.
  if (!videoPreviewView_ || !isPlaying_) return;
  isPlaying_ = false;
  videoPreviewView_->pause();
  setPlayButtonPlaying(false);
  handlePreviewTrimPlay();
}

void SBVocalyneEditorController::handlePreviewEnd(const platform::foundation::Notification&) {
  // Outside a take's review the preview goes back to the start, with the elapsed label at zero and
  // the remaining label at the full recorded duration, or zero without a project. In a review it
  // stays where it ended, and didSelectPlayPause decides at the next press whether to rewind.
  if (currentMode_ != RecordConfirmationMode && videoPreviewView_) {
    SBVocalyneEditorPreviewBar& bar = mainEditorView().previewBar();
    bar.timeSlider().setValue(0);
    bar.currentTimeLabel().setText(convertTimeInterval(0));
    const auto project = SBVocalyneAsset::workingVocalyneAsset();
    bar.remainingTimeLabel().setText(convertTimeInterval(project ? project->recordedDuration() : 0));
    videoPreviewView_->pause();
    videoPreviewView_->seekToTime(0);
  }
  // Runs in both cases, because the block above pauses the preview but leaves isPlaying_ and the
  // button untouched.
  pausePreviewPlayerForAppEvents();
}

// ---------------------------------------------------------------------------------
// Cells and the pending take.

std::vector<std::shared_ptr<SBRecordedVideoView>> SBVocalyneEditorController::recordingVideoViews() {
  return gridView().spotGrids();
}

void SBVocalyneEditorController::sbCameraControllerDidChangeRecordVideoView(std::shared_ptr<SBRecordedVideoView> view) {
  selectedRecordView_ = std::move(view);
}

void SBVocalyneEditorController::checkUnfinishedRecording() {
  if (!unfinishedRecordingDictionary_) return;
  // viewDidAppear calls this at every appearance, and the exchange makes the take count once. The
  // map is kept by value: a reference into the temporary optional that exchange returns would
  // dangle.
  const QVariantMap metadata = *std::exchange(unfinishedRecordingDictionary_, std::nullopt);
  const QString spotID = metadata.value(SBRecordingMetadata::spotIDKey).toString();
  for (const auto& cell : recordingVideoViews()) {
    if (cell->videoAsset() && cell->videoAsset()->spotID() == spotID) {
      // The cell and the metadata must both be set before showConfirmRecordMenu, which opens the
      // review of that take for the selected cell. The first cell with the same spot identifier
      // wins, and cells without a video asset are skipped.
      selectedRecordView_ = cell;
      metaRecordingData_ = metadata;
      return showConfirmRecordMenu(true);
    }
  }
  qCWarning(lcEditor) << "discarding a pending take of no cell:" << spotID;
  discardPendingTake(metadata);
}

// A take no cell can hold would be offered again at every opening: its files go (only
// those in the project's own folder) and the project forgets it.
void SBVocalyneEditorController::discardPendingTake(const QVariantMap& metadata) {
  // `metadata` must not refer to the contents of metaRecordingData_, which are destroyed here
  // before the map is read; checkUnfinishedRecording passes its own copy.
  metaRecordingData_.reset();
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (!project) return;
  for (const QString& key : {SBRecordingMetadata::videoURLKey, SBRecordingMetadata::audioURLKey}) {
    const QUrl file = metadata.value(key).toUrl();
    // A key missing from the metadata yields an empty QUrl, which is not a local file, so
    // isInFolder answers false and nothing is removed for it. The same test spares a file lying
    // outside the project folder, for example one the take merely points to elsewhere on the disk.
    if (isInFolder(file, project->projectURL())) SBAsset::removeAfterSave(file);
  }
  // Without this the project would keep metadata for files that have just been given up for
  // removal.
  project->setRecordingMetadata(std::nullopt);
}
