/*
 * Runs the sound panel for one selected clip, feeding a page table, its page tabs and a second
 * table of custom values from one controller. Choosing a clip, by opening the panel or by tapping
 * the video grid, goes through setNewClipIndexToAdjust, which waits for the preview to highlight
 * the clip before finishClipChoice refreshes the panel. Slider changes go to the preview's clip
 * audio by clip index and are stored in the clip itself. currentSoundUIAdjustMode_ decides what
 * the page table shows, so it is set before a reload. Callbacks that may outlive the panel hold
 * weak pointers, and the slower steps hold an InteractionBlock until they finish.
 */
#include "studio/editor/panels/SBVocalyneEditVolumeController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controllers/InteractionBlock.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/editor/SBVocalyneEditorView.h"
#include "studio/editor/panels/SBVocalyneSoundEqualizerCustomCell.h"
#include "studio/editor/panels/SBVocalyneSoundEqualizerPresetModeCell.h"
#include "studio/editor/panels/SBVocalyneSoundEqualizerPresetOptionCell.h"
#include "studio/editor/panels/SBVocalyneSoundPresets.h"
#include "studio/editor/panels/SBVocalyneSoundProcessorCustomCell.h"
#include "studio/editor/panels/SBVocalyneSoundValueInputView.h"
#include "studio/editor/panels/SBVocalyneVolumeCell.h"
#include "studio/editor/panels/SBVocalyneVolumeDynamicSwitchCell.h"
#include "studio/editor/panels/SBVocalyneVolumeMenuModeCell.h"
#include "studio/editor/panels/SBVocalyneVolumeSliderCell.h"
#include "studio/editor/panels/SBVocalyneVolumeView.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"

#include <cmath>
#include <limits>

using platform::foundation::DispatchQueue;
using platform::foundation::NotificationCenter;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {

const QString editVolumeTitleCellIdentifier = QStringLiteral("SBVocalyneTitleCellID");
// Shared by the fade-in of the mute button in viewDidAppear and the fade-out in viewWillDisappear.
constexpr double editVolumeFadeDuration = 0.2;
constexpr double editVolumePresetRowHeight = 50;
constexpr double editVolumeSetPickerRowHeight = 52;
// Used for the header's reported height and for the frames built in viewForHeader, so the two
// agree.
constexpr double editVolumeCompressorHeaderHeight = 32;

// One Custom page row: its slider's range, end pictures and labels.
struct EditVolumeSliderRow {
  double minimum;
  double maximum;
  // Both picture names are looked up through sbBundleImage when the row is filled.
  const char* minimumImage;
  const char* maximumImage;
  // A localization key, not finished text: customVolumeCellForRow passes it through
  // localizedString.
  const char* accessibilityLabel;
};

// Pan and pitch run from -1 to 1 with 0 in the middle; the other modes run from 0 to 1. Echo is
// the default case, so a new mode needs its own case here or its row will look like echo.
EditVolumeSliderRow editVolumeSliderRow(int mode) {
  switch (mode) {
    case SBVocalyneEditVolumeController::volumeSliderMode:
      return {0, 1, "MinVolume", "MaxVolume", "Volume"};
    case SBVocalyneEditVolumeController::panSliderMode:
      return {-1, 1, "BalanceLeft", "BalanceRight", "Left and Right Audio Balance"};
    case SBVocalyneEditVolumeController::reverbSliderMode:
      return {0, 1, "MenuVolumeReverbMin", "MenuVolumeReverbHigh", "Reverb"};
    case SBVocalyneEditVolumeController::pitchSliderMode:
      return {-1, 1, "MenuVolumePitchLower", "MenuVolumePitchHigher", "Pitch"};
    default:
      return {0, 1, "MenuVolumeReverbMin", "MenuVolumeReverbHigh", "Echo"};
  }
}

// The clip's stored value of slider mode `mode`.
double editVolumeStoredValue(SBClipAsset& clip, int mode) {
  // Falls back to echo in the same way as editVolumeSliderRow, so a row's range and its value come
  // from the same mode.
  switch (mode) {
    case SBVocalyneEditVolumeController::volumeSliderMode:
      return clip.volume();
    case SBVocalyneEditVolumeController::panSliderMode:
      return clip.pan();
    case SBVocalyneEditVolumeController::reverbSliderMode:
      return clip.reverb();
    case SBVocalyneEditVolumeController::pitchSliderMode:
      return clip.pitch();
    default:
      return clip.echo();
  }
}

// A clip without an audio URL can still be selected, but its page tabs are locked, its sliders
// rest at 0 and its reset button is disabled.
bool editVolumeHasAudio(const SBClipAsset& clip) { return !clip.audioURL().isEmpty(); }

}  // namespace

// The object must be owned by a shared_ptr: the callbacks below take weak_from_this(), which is
// empty for an unowned object and would turn them into no-ops.
std::shared_ptr<SBVocalyneEditVolumeController> SBVocalyneEditVolumeController::create() {
  return std::shared_ptr<SBVocalyneEditVolumeController>(new SBVocalyneEditVolumeController());
}

SBVocalyneEditVolumeController::SBVocalyneEditVolumeController()
    : currentCompressionPlistArray_(SBVocalyneSoundPresets::compressionPresetsWithOriginal()) {
  // Makes the first finishClipChoice open the Custom page; that call clears the flag.
  isFirstLoad = true;
}

SBVocalyneEditVolumeController::~SBVocalyneEditVolumeController() = default;

// volumeView_ is filled in viewDidLoad, so view() is called first to have the view loaded. Code
// that can run before the panel is on screen, such as setVideoPreviewView, must come through here
// and not read volumeView_ directly.
SBVocalyneVolumeView& SBVocalyneEditVolumeController::volumeView() {
  view();
  return *volumeView_;
}

// The class chosen here is what makes the static downcast in viewDidLoad valid; change both
// together.
void SBVocalyneEditVolumeController::loadView() { setView(std::make_shared<SBVocalyneVolumeView>()); }

void SBVocalyneEditVolumeController::viewDidLoad() {
  SBViewController::viewDidLoad();
  volumeView_ = std::static_pointer_cast<SBVocalyneVolumeView>(viewPointer());
  volumeView_->setUserInteractionEnabled(true);

  TableView& pages = volumeView_->volumeTableView();
  pages.registerCellClass(editVolumeTitleCellIdentifier, [](const QString& identifier) {
    return std::make_shared<TableViewCell>(TableViewCell::Style::Default, identifier);
  });
  pages.registerCellClass<SBVocalyneVolumeCell>();
  pages.registerCellClass<SBVocalyneVolumeSliderCell>();
  // The noise gate row uses the same cell class as the Custom sliders but its own identifier, so
  // the two are not recycled into each other. Handlers are added once per cell, and a recycled
  // Custom slider would go on calling didChangeSliderControl on the Processor page.
  pages.registerCellClass(SBVocalyneVolumeSliderCell::processorCellReuseIdentifier, [](const QString& identifier) {
    return std::make_shared<SBVocalyneVolumeSliderCell>(identifier);
  });
  pages.registerCellClass<SBVocalyneVolumeDynamicSwitchCell>();
  pages.registerCellClass<SBVocalyneSoundEqualizerPresetOptionCell>();
  pages.registerCellClass<SBVocalyneSoundEqualizerPresetModeCell>();
  // This controller is data source and delegate of both tables and of the collection views, so the
  // shared callbacks first ask isCustomValuesTable or isEqualizerSetPicker which view is calling.
  pages.setDataSource(this);
  pages.setDelegate(this);

  CollectionView& tabs = volumeView_->volumeModeCollectionView();
  tabs.registerCellClass(SBVocalyneVolumeMenuModeCell::cellReuseIdentifier, [](const QString& identifier) {
    return std::make_shared<SBVocalyneVolumeMenuModeCell>(identifier);
  });
  tabs.layout().sectionInset = {};
  tabs.layout().minimumLineSpacing = 0;
  tabs.setDataSource(this);
  tabs.setDelegate(this);

  TableView& customValues = volumeView_->volumeEqualizerTableView();
  customValues.setSeparatorStyle(TableView::SeparatorStyle::None);
  customValues.setBackgroundColor(sbAppDarkControlBackgroundColor());
  customValues.registerCellClass<SBVocalyneSoundEqualizerCustomCell>();
  customValues.registerCellClass<SBVocalyneSoundProcessorCustomCell>();
  customValues.registerCellClass(
      SBVocalyneSoundProcessorCustomCell::masterGainReuseIdentifier,
      [](const QString& identifier) { return std::make_shared<SBVocalyneSoundProcessorCustomCell>(identifier); });
  customValues.setDataSource(this);
  customValues.setDelegate(this);

  // The button belongs to the view that this controller owns, so a strong pointer in its action
  // would form a cycle and keep the panel alive.
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  volumeView_->presetDoneButton().addAction(TouchUpInside, [weakSelf](Control&) {
    if (const auto self = weakSelf.lock()) static_cast<SBVocalyneEditVolumeController&>(*self).didPressDonePreset();
  });
  // Created once with the panel and kept in a member; its text field reports its editing to this
  // controller.
  soundInputView_ = std::make_shared<SBVocalyneSoundValueInputView>();
  soundInputView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  soundInputView_->inputTextField().setDelegate(this);
}

void SBVocalyneEditVolumeController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  const auto grid = vocalyneVideoView();
  // Without a grid there is nothing to tap, and tapGestureSelect_ stays as it was.
  if (!grid) return;
  std::weak_ptr<SBVocalyneVideoView> weakGrid = grid;
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  // The recognizer is added to a grid that the panel does not own, so viewWillDisappear has to
  // take it off again. Both pointers are weak because the grid holds the recognizer and with it
  // this closure.
  tapGestureSelect_ = std::make_shared<TapGestureRecognizer>([weakSelf, weakGrid](GestureRecognizer& recognizer) {
    const auto self = std::static_pointer_cast<SBVocalyneEditVolumeController>(weakSelf.lock());
    const auto shownGrid = weakGrid.lock();
    if (!self || !shownGrid || recognizer.state() != GestureRecognizer::State::Ended) return;
    // The point is taken in the grid's coordinates, the space in which clipIndexForPoint tests the
    // clip frames.
    self->handleTapGesture(static_cast<TapGestureRecognizer&>(recognizer).locationInView(shownGrid.get()));
  });
  grid->addGestureRecognizer(tapGestureSelect_);
}

void SBVocalyneEditVolumeController::viewDidAppear(bool animated) {
  SBViewController::viewDidAppear(animated);
  const auto host = mainEditorView();
  if (!host) return;
  Button& mute = host->mediaMuteButton();
  // The mute button belongs to the editor view and outlasts this panel. Having no actions marks it
  // as not yet set up; viewWillDisappear removes them, so the next appearance sets it up again,
  // while a repeated viewDidAppear does not add a second handler that would toggle the mute twice.
  if (!mute.hasActions()) {
    mute.setHidden(false);
    // Unhidden at alpha 0 first, so that the animation has something to fade in.
    mute.setAlpha(0);
    View::animate(editVolumeFadeDuration, [&mute] { mute.setAlpha(1); });
    host->backgroundAudioEditButton().setHidden(true);
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    mute.addAction(TouchUpInside, [weakSelf](Control&) {
      if (const auto self = weakSelf.lock()) static_cast<SBVocalyneEditVolumeController&>(*self).didSelectMuteButton();
    });
  }
  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  if (!settings.didShowMuteButtonOnboard()) {
    // The tip is placed in the editor view's coordinates, so the button's frame is converted from
    // its superview; without a superview the frame is used as it is.
    host->showTipWithMessage(localizedString(QStringLiteral("Mute other clips")),
                             mute.superview() ? mute.superview()->convertRect(mute.frame(), host.get()) : mute.frame(),
                             SBVocalyneEditorView::TipDirection::Above);
    // Recorded as soon as the tip is requested, so later appearances skip it.
    settings.setDidShowMuteButtonOnboard(true);
  }
}

void SBVocalyneEditVolumeController::viewWillDisappear(bool animated) {
  SBViewController::viewWillDisappear(animated);
  if (tapGestureSelect_) {
    // Removed before the pointer is dropped, since the recognizer itself is needed to find it on
    // the grid.
    if (const auto grid = vocalyneVideoView()) grid->removeGestureRecognizer(*tapGestureSelect_);
    tapGestureSelect_.reset();
  }
  const auto host = mainEditorView();
  if (!host) return;
  Button& mute = host->mediaMuteButton();
  Button& backgroundEdit = host->backgroundAudioEditButton();
  // Drops the handler at once, so a tap during the fade does nothing, and leaves the button ready
  // for the hasActions() test in viewDidAppear.
  mute.removeAllActions();
  std::weak_ptr<SBVocalyneEditorView> weakHost = host;
  // The buttons are hidden in the completion and not before the animation, otherwise the fade
  // would not be seen. The completion looks the editor view up again because it may be gone by
  // then.
  View::animate(
      editVolumeFadeDuration,
      [&mute, &backgroundEdit] {
        mute.setAlpha(0);
        backgroundEdit.setAlpha(0);
      },
      [weakHost](bool) {
        const auto shown = weakHost.lock();
        if (!shown) return;
        shown->mediaMuteButton().setHidden(true);
        shown->backgroundAudioEditButton().setHidden(true);
      });
  host->hideTip();
}

// ---------------------------------------------------------------------------------
// Clip choice.

void SBVocalyneEditVolumeController::setVideoPreviewView(const std::shared_ptr<SBVideoPreviewView>& preview) {
  volumeView().setUserInteractionEnabled(true);
  videoPreview_ = preview;
  // Without a working project the list is empty, and the call at the end then returns without
  // selecting anything.
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  clipArray_ = project ? project->sortedClips() : QList<std::shared_ptr<SBClipAsset>>();
  // Starts on the first clip that has sound: if clip 0 is silent and clip 1 is not, first becomes
  // 1. If all clips are silent it stays 0, and finishClipChoice then locks the tabs on the Custom
  // page.
  int first = 0;
  for (int i = 0; i < clipArray_.size(); ++i) {
    if (editVolumeHasAudio(*clipArray_[i])) {
      first = i;
      break;
    }
  }
  setNewClipIndexToAdjust(first);
}

void SBVocalyneEditVolumeController::handleTapGesture(const QPointF& point) {
  // A tap outside the clip frames gives nullopt, which setNewClipIndexToAdjust ignores, so the
  // current selection stays. The tip is hidden either way.
  setNewClipIndexToAdjust(clipIndexForPoint(point));
  if (const auto host = mainEditorView()) host->hideTip();
}

std::optional<int> SBVocalyneEditVolumeController::clipIndexForPoint(const QPointF& point) const {
  // Where frames overlap, the clip that comes earlier in clipArray_ wins.
  for (int i = 0; i < clipArray_.size(); ++i) {
    if (clipArray_[i]->frame().contains(point)) return i;
  }
  return std::nullopt;
}

std::shared_ptr<SBRecordedVideoView> SBVocalyneEditVolumeController::recordingViewForAsset(
    const SBClipAsset& clip) const {
  const auto grid = vocalyneVideoView();
  if (!grid) return nullptr;
  // Clip and grid cell are matched by spotID, not by position in their lists. Cells without a
  // video asset are passed over, and the result is null when no cell matches.
  for (const auto& cell : grid->spotGrids()) {
    if (cell->videoAsset() && cell->videoAsset()->spotID() == clip.spotID()) return cell;
  }
  return nullptr;
}

std::shared_ptr<SBClipAsset> SBVocalyneEditVolumeController::selectedClip() const {
  // Null stands for no valid selection, for example an empty clip list. Callers test for it before
  // they read or store a value.
  if (selectedClipIndex_ < 0 || selectedClipIndex_ >= clipArray_.size()) return nullptr;
  return clipArray_[selectedClipIndex_];
}

bool SBVocalyneEditVolumeController::selectedClipHasAudio() const {
  const auto clip = selectedClip();
  return clip && editVolumeHasAudio(*clip);
}

// Input stays blocked from here until the progress view has gone again; the block
// also ends when the chain is dropped on the way (panel, editor view or preview gone).
void SBVocalyneEditVolumeController::setNewClipIndexToAdjust(std::optional<int> index) {
  // Rejects a missing or out-of-range index before any state changes, so the earlier selection and
  // the screen stay as they are.
  if (!index || *index < 0 || *index >= clipArray_.size()) return;
  const auto host = mainEditorView();
  if (!host) return;
  if (View* backgroundAudio = host->backgroundAudioButton()) backgroundAudio->setBackgroundColor(Qt::black);
  // Set before the asynchronous steps start; finishClipChoice later relies on it when
  // handleClipModeDisplay passes the index to the preview.
  selectedClipIndex_ = *index;
  // The callbacks hold the clip by shared pointer, so the choice finishes on this clip even if
  // clipArray_ is refilled in the meantime.
  const std::shared_ptr<SBClipAsset> clip = clipArray_[*index];

  const auto block = std::make_shared<platform::ui::InteractionBlock>();
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  std::weak_ptr<SBVocalyneEditorView> weakHost = host;
  std::weak_ptr<SBVideoPreviewView> weakPreview = videoPreview_;
  // The order is: show the progress view, highlight the clip in the preview, hide the progress
  // view, then refresh the panel. Each step starts from the completion or progress report of the
  // one before it.
  host->showLoadingViewForProgress(true, [weakSelf, weakHost, weakPreview, clip, block](bool) {
    const auto shownHost = weakHost.lock();
    const auto preview = weakPreview.lock();
    if (!shownHost) return;
    // Kept as a separate step because two paths lead to it: directly when there is no preview, or
    // from the progress callback once the highlight is done.
    const auto finish = [weakSelf, weakHost, clip, block] {
      const auto hidingHost = weakHost.lock();
      if (!hidingHost) return;
      hidingHost->showLoadingViewForProgress(false, [weakSelf, weakHost, clip, block](bool) {
        // Reset after the view has hidden, so the user doesn't see the bar jump back and the next
        // choice starts from 0.
        if (const auto hiddenHost = weakHost.lock()) hiddenHost->loadingView().setProgress(0);
        if (const auto self = weakSelf.lock())
          static_cast<SBVocalyneEditVolumeController&>(*self).finishClipChoice(clip);
        // Ended after finishClipChoice, so taps can't reach the panel while it still shows the
        // previous clip.
        block->end();
      });
    };
    if (!preview) return finish();
    preview->highlightAudioClip(clip, true, [weakHost, finish](double progress) {
      const auto reportingHost = weakHost.lock();
      if (!reportingHost) return;
      reportingHost->loadingView().setProgress(progress);
      // Reports below 1, such as 0.4, just move the bar; 1 or more completes the choice.
      if (progress >= 1.0) finish();
    });
  });
}

void SBVocalyneEditVolumeController::finishClipChoice(const std::shared_ptr<SBClipAsset>& clip) {
  // The tabs take taps only while the clip has sound to edit.
  volumeView().volumeModeCollectionView().setAllowsSelection(editVolumeHasAudio(*clip));
  // A silent clip, or the first choice after the panel is created, goes to the Custom page.
  // Otherwise the page is kept, so a user who is on Equalizer can tap from clip to clip and stay
  // there.
  if (!editVolumeHasAudio(*clip) || isFirstLoad) {
    isFirstLoad = false;
    currentSoundUIAdjustMode_ = customSoundPage;
    selectTab(customSoundPage);
  }
  // If the custom values table is still open for the previous clip, this runs the same method as
  // its Done button before the new clip's data is loaded.
  if (!volumeView().volumeEqualizerTableView().isHidden()) didPressDonePreset();
  loadEqualizerSet(getCurrentPresetEqualizerIndex());
  // Sends the mute state again with the new clip index, because on the Equalizer and Processor
  // pages the preview plays with the other clips muted.
  handleClipModeDisplay();
  TableView& pages = volumeView().volumeTableView();
  pages.reloadData();
  pages.setContentOffset({0, 0});
  // Tells assistive technology that the layout has changed and passes the clip's grid cell, or
  // null when the grid has none.
  NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification, recordingViewForAsset(*clip).get());
}

void SBVocalyneEditVolumeController::selectTab(int page) {
  CollectionView& tabs = volumeView().volumeModeCollectionView();
  // Tabs are found by page value, because their order comes from soundUIModeArray_ and need not
  // follow the page numbers. A page that is not in the array selects nothing.
  for (size_t i = 0; i < soundUIModeArray_.size(); ++i) {
    if (soundUIModeArray_[i] == page) tabs.selectItem({0, int(i)}, true, CollectionView::ScrollPosition::Centre);
  }
}

// ---------------------------------------------------------------------------------
// The Custom page and the noise gate.

void SBVocalyneEditVolumeController::adjustPreview(int mode, double value) {
  // Changes what is heard and stores nothing in the clip. Without a preview it does nothing, and
  // callers can still go on to store the value.
  const auto preview = videoPreviewView();
  if (!preview) return;
  SBVideoPreviewClipAudio& audio = preview->clipAudio();
  switch (mode) {
    case volumeSliderMode:
      return audio.adjustAudioVolume(value, selectedClipIndex_);
    case panSliderMode:
      return audio.adjustAudioPan(value, selectedClipIndex_);
    case reverbSliderMode:
      return audio.adjustReverb(value, selectedClipIndex_);
    case pitchSliderMode:
      return audio.adjustPitch(value, selectedClipIndex_);
    case echoSliderMode:
      return audio.adjustEcho(value, unsigned(selectedClipIndex_));
    default:
      return;
  }
}

void SBVocalyneEditVolumeController::didChangeSliderControl(const Slider& slider) {
  // Runs for each change during a drag: the tag carries the slider mode, and the value goes to the
  // preview alone. Storing waits for didChangeSliderControlComplete.
  adjustPreview(int(slider.tag()), slider.value());
  if (const auto host = mainEditorView()) host->hideTip();
}

void SBVocalyneEditVolumeController::didChangeSliderControlComplete(const Slider& slider) {
  const int mode = int(slider.tag());
  const double value = slider.value();
  // Sent once more on release, so the preview ends on exactly the value that is stored below.
  adjustPreview(mode, value);
  const auto clip = selectedClip();
  if (!clip) return;
  switch (mode) {
    case volumeSliderMode:
      return clip->setVolume(value);
    case panSliderMode:
      return clip->setPan(value);
    case reverbSliderMode:
      return clip->setReverb(value);
    case pitchSliderMode:
      return clip->setPitch(value);
    case echoSliderMode:
      return clip->setEcho(value);
    default:
      return;
  }
}

void SBVocalyneEditVolumeController::didChangeProcessorSliderControl(const Slider& slider) {
  const auto clip = selectedClip();
  // Tag 0 is what customProcessorCellForRow gives the noise gate slider. The threshold is written
  // to the clip first because the preview is then given clip->noiseGate(), read back from the same
  // clip. Unlike the Custom sliders, this one stores during the drag too.
  if (slider.tag() == 0 && clip) {
    clip->setNoiseExpansionThreshold(slider.value());
    if (const auto preview = videoPreviewView())
      preview->clipAudio().setNoiseGate(clip->noiseGate(), selectedClipIndex_);
  }
  // The label is changed in place, since a reload would disturb the row under the finger. The cast
  // gives null if the row is off screen or of another class, and the text is then left alone.
  if (auto* row = dynamic_cast<SBVocalyneVolumeSliderCell*>(volumeView().volumeTableView().cellForRow({0, 0})))
    row->sliderTypeLabel().setText(noiseGateText(slider.value()));
}

void SBVocalyneEditVolumeController::didChangeProcessorSliderControlComplete(const Slider& slider) {
  didChangeProcessorSliderControl(slider);
}

QString SBVocalyneEditVolumeController::noiseGateText(double value) const {
  // int() cuts towards zero, so -42.7 is shown as -42 and -0.6 as 0.
  return QStringLiteral("%1: %2db").arg(localizedString(QStringLiteral("Noise Gate"))).arg(int(value));
}

void SBVocalyneEditVolumeController::didRequestReset() {
  const auto clip = selectedClip();
  if (!clip) return;
  // Pan and volume go back to fixed values, 0 and 1, in the preview and in the clip.
  adjustPreview(panSliderMode, 0);
  adjustPreview(volumeSliderMode, 1);
  clip->setPan(0);
  clip->setVolume(1);
  // Must come before the three calls below, which read pitch, reverb and echo back from the clip
  // and pass those defaults to the preview.
  clip->setDefaultAudioSettings();
  adjustPreview(pitchSliderMode, clip->pitch());
  adjustPreview(reverbSliderMode, clip->reverb());
  adjustPreview(echoSliderMode, clip->echo());
  // The sliders are not moved one by one; the reload makes their rows read the stored values
  // again.
  volumeView().volumeTableView().reloadData();
}

// ---------------------------------------------------------------------------------
// Sound pages and the mute of the other takes.

void SBVocalyneEditVolumeController::handleVolumeAdjustMode(int page) {
  // Set first, because handleClipModeDisplay and the table callbacks during the reload all read
  // it.
  currentSoundUIAdjustMode_ = page;
  handleClipModeDisplay();
  selectTab(page);
  TableView& pages = volumeView().volumeTableView();
  pages.reloadData();
  pages.setContentOffset({0, 0});
  // Brings the current preset into view once the rows exist. The page is tested first because the
  // Custom page has no section 1, and the row count because the preset section may be empty.
  if (page == equalizerSoundPage && pages.numberOfRows(1) > 0)
    pages.scrollToRow({1, getCurrentPresetEqualizerModeIndex()}, TableView::ScrollPosition::Top, false);
}

void SBVocalyneEditVolumeController::handleClipModeDisplay() {
  // The Equalizer and Processor pages work on one clip alone; the Custom page plays the clips
  // together. Entering a page therefore replaces whatever was last chosen with the mute button.
  const bool solo = currentSoundUIAdjustMode_ != customSoundPage;
  if (const auto host = mainEditorView()) {
    Button& mute = host->mediaMuteButton();
    mute.setSelected(solo);
    // The label names what the next tap will do, not the present state: while the others are muted
    // it offers to play all clips together.
    mute.setAccessibilityLabel(localizedString(solo ? QStringLiteral("Play all clips together")
                                                    : QStringLiteral("Mute other recorded clips")));
  }
  if (const auto preview = videoPreviewView()) preview->clipAudio().muteAllAudio(solo, unsigned(selectedClipIndex_));
  TableView& pages = volumeView().volumeTableView();
  if (currentSoundUIAdjustMode_ == customSoundPage) pages.setSeparatorColor(Qt::transparent);
  // On the Equalizer page the separators take the colour of the current equalizer mode, so this
  // has to run again when that mode changes.
  if (currentSoundUIAdjustMode_ == equalizerSoundPage)
    pages.setSeparatorColor(SBVocalyneSoundPresets::menuColorForEqualizerMode(currentPresetEqualizerMode_));
  if (currentSoundUIAdjustMode_ == processorSoundPage) pages.setSeparatorColor(sbAppControlOutlineColor());
}

void SBVocalyneEditVolumeController::didSelectMuteButton() {
  const auto host = mainEditorView();
  if (!host) return;
  host->hideTip();
  const auto block = std::make_shared<platform::ui::InteractionBlock>();
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  std::weak_ptr<SBVocalyneEditorView> weakHost = host;
  // The toggle happens in the completion, once the loading view is up, and the block is handed on
  // from step to step so input stays off until the view has gone.
  host->showLoadingView(true, [weakSelf, weakHost, block](bool) {
    const auto self = std::static_pointer_cast<SBVocalyneEditVolumeController>(weakSelf.lock());
    const auto shownHost = weakHost.lock();
    if (self && shownHost) {
      Button& mute = shownHost->mediaMuteButton();
      // The button's selected state is the record of the mute: selected means the others are
      // muted, so the new state is its opposite. Preview, button and label are then set from this
      // one value.
      const bool soloing = !mute.isSelected();
      if (const auto preview = self->videoPreviewView())
        preview->clipAudio().muteAllAudio(soloing, unsigned(self->selectedClipIndex_));
      mute.setSelected(soloing);
      mute.setAccessibilityLabel(localizedString(soloing ? QStringLiteral("Play all clips together")
                                                         : QStringLiteral("Mute other recorded clips")));
    }
    // Scheduled even if the panel has gone meanwhile, so that the loading view is still taken down
    // and the block ended. That is why the closure holds the editor view and not the controller.
    DispatchQueue::main().asyncAfter(muteProgressDelay,
                                     [weakHost, block] { hideProgressViewForMuteAudio(weakHost, block); });
  });
}

void SBVocalyneEditVolumeController::hideProgressViewForMuteAudio(
    const std::weak_ptr<SBVocalyneEditorView>& host, std::shared_ptr<platform::ui::InteractionBlock> block) {
  const auto shownHost = host.lock();
  // With the editor view gone there is no loading view to hide, so the block is ended at once;
  // otherwise it ends when the hiding completes.
  if (!shownHost) return block->end();
  shownHost->showLoadingView(false, [block](bool) { block->end(); });
}

// ---------------------------------------------------------------------------------
// Labels and pictures.

QString SBVocalyneEditVolumeController::menuStringForVolumeSliderMode(int mode) {
  // An unknown mode gives an empty string here, whereas editVolumeSliderRow treats it as echo. The
  // colon after the name is added by customVolumeCellForRow.
  switch (mode) {
    case volumeSliderMode:
      return localizedString(QStringLiteral("Volume"));
    case panSliderMode:
      return localizedString(QStringLiteral("Panning"));
    case reverbSliderMode:
      return localizedString(QStringLiteral("Reverb"));
    case pitchSliderMode:
      return localizedString(QStringLiteral("Pitch"));
    case echoSliderMode:
      return localizedString(QStringLiteral("Echo"));
    default:
      return {};
  }
}

// Serves both as the tab's text and as the first part of its accessibility label.
QString SBVocalyneEditVolumeController::menuStringForSoundUIType(int page) {
  switch (page) {
    case customSoundPage:
      return localizedString(QStringLiteral("Custom"));
    case equalizerSoundPage:
      return localizedString(QStringLiteral("Equalizer"));
    case processorSoundPage:
      return localizedString(QStringLiteral("Processor"));
    default:
      return {};
  }
}

QImage SBVocalyneEditVolumeController::menuImageForSoundUIType(int page) {
  switch (page) {
    case customSoundPage:
      return sbBundleImage(QStringLiteral("MenuVoiceCustom"));
    case equalizerSoundPage:
      return sbBundleImage(QStringLiteral("MenuEqualizerMode"));
    case processorSoundPage:
      return sbBundleImage(QStringLiteral("MenuProcessorMode"));
    default:
      return {};
  }
}

// Highlighted counterparts of menuImageForSoundUIType. cellForItem gives both to the image view,
// so a new page needs an entry in each method.
QImage SBVocalyneEditVolumeController::menuImageForSoundUITypeSelected(int page) {
  switch (page) {
    case customSoundPage:
      return sbBundleImage(QStringLiteral("MenuVoiceCustomSelected"));
    case equalizerSoundPage:
      return sbBundleImage(QStringLiteral("MenuEqualizerModeSelected"));
    case processorSoundPage:
      return sbBundleImage(QStringLiteral("MenuProcessorModeSelected"));
    default:
      return {};
  }
}

// ---------------------------------------------------------------------------------
// The page table.

int SBVocalyneEditVolumeController::numberOfSections(TableView& tableView) {
  // The custom values table is answered first, because the sound page says nothing about its
  // contents; a table that is neither of the two gets no sections.
  if (isCustomValuesTable(tableView)) return customValuesNumberOfSections();
  if (&tableView != &volumeView().volumeTableView()) return 0;
  // On the Equalizer page section 0 is the set picker, on the Processor page the noise gate;
  // section 1 holds the presets in both.
  return currentSoundUIAdjustMode_ == customSoundPage ? 1 : 2;
}

// The preset rows of the Equalizer and Processor pages come with the presets.
int SBVocalyneEditVolumeController::numberOfRows(TableView& tableView, int section) {
  if (isCustomValuesTable(tableView)) return customValuesNumberOfRows(section);
  if (&tableView != &volumeView().volumeTableView()) return 0;
  switch (currentSoundUIAdjustMode_) {
    case customSoundPage:
      // The extra row is the reset row: with five modes, rows 0 to 4 are sliders and row 5 is
      // reset.
      return int(volumeModeArray_.size()) + 1;
    case processorSoundPage:
      return section == 0 ? 1 : presetRowCount(section);
    default:
      return section == 0 ? 1 : presetRowCount(section);
  }
}

std::shared_ptr<TableViewCell> SBVocalyneEditVolumeController::cellForRow(TableView& tableView,
                                                                          const IndexPath& indexPath) {
  if (isCustomValuesTable(tableView)) return customValuesCellForRow(tableView, indexPath);
  // The Equalizer page builds the cells of both its sections in one method, while the Processor
  // page is split by section below.
  if (currentSoundUIAdjustMode_ == equalizerSoundPage) return equalizerPageCellForRow(tableView, indexPath);
  if (currentSoundUIAdjustMode_ == processorSoundPage && indexPath.section == 1)
    return compressionPresetCellForRow(tableView, indexPath);
  if (currentSoundUIAdjustMode_ == processorSoundPage) return customProcessorCellForRow(tableView, indexPath);
  return customVolumeCellForRow(tableView, indexPath);
}

std::shared_ptr<TableViewCell> SBVocalyneEditVolumeController::customVolumeCellForRow(TableView& tableView,
                                                                                      const IndexPath& indexPath) {
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  // Locks the panel anew for each event, so a cell that outlives the controller does nothing.
  const auto panel = [weakSelf] { return std::static_pointer_cast<SBVocalyneEditVolumeController>(weakSelf.lock()); };
  const auto clip = selectedClip();
  const bool hasAudio = clip && editVolumeHasAudio(*clip);
  if (indexPath.row >= int(volumeModeArray_.size())) {
    auto row = std::static_pointer_cast<SBVocalyneVolumeCell>(
        tableView.dequeueReusableCell(SBVocalyneVolumeCell::cellReuseIdentifier));
    // Cells are recycled, so the action is added just to a cell that has none; otherwise one tap
    // would reset several times.
    if (!row->resetButton().hasActions()) {
      row->resetButton().addAction(TouchUpInside, [panel](Control&) {
        if (const auto self = panel()) self->didRequestReset();
      });
    }
    row->resetButton().setEnabled(videoPreviewView() && hasAudio);
    return row;
  }

  auto row = std::static_pointer_cast<SBVocalyneVolumeSliderCell>(
      tableView.dequeueReusableCell(SBVocalyneVolumeSliderCell::cellReuseIdentifier));
  // The same cell class serves the noise gate row, which does show this button.
  row->customEditButton().setHidden(true);
  Slider& slider = row->controlSlider();
  // Added once per cell. The closures don't capture the mode but leave it to the slider's tag, so
  // a cell recycled from Volume to Pitch needs no new handlers.
  if (!slider.hasActions()) {
    slider.addAction(ValueChanged, [panel](Control& sender) {
      if (const auto self = panel()) self->didChangeSliderControl(static_cast<Slider&>(sender));
    });
    // Releasing outside the slider counts too; without it a drag that ends off the track would be
    // heard but not stored.
    slider.addAction(TouchUpInside | TouchUpOutside, [panel](Control& sender) {
      if (const auto self = panel()) self->didChangeSliderControlComplete(static_cast<Slider&>(sender));
    });
  }
  const int mode = volumeModeArray_[size_t(indexPath.row)];
  const EditVolumeSliderRow look = editVolumeSliderRow(mode);
  row->sliderTypeLabel().setText(QStringLiteral("%1:").arg(menuStringForVolumeSliderMode(mode)));
  // This is the link back to the mode: both slider handlers read it to decide what to adjust and
  // store.
  slider.setTag(mode);
  slider.setMinimumValueImage(sbBundleImage(QString::fromLatin1(look.minimumImage)));
  slider.setMaximumValueImage(sbBundleImage(QString::fromLatin1(look.maximumImage)));
  // A recycled slider may still have another mode's range, so the range is set before the value: a
  // pan of -0.5 doesn't fit the 0 to 1 left behind by a volume row.
  slider.setMinimumValue(look.minimum);
  slider.setMaximumValue(look.maximum);
  slider.setMinimumValue(look.minimum);
  // A silent clip shows 0, which is the left end for volume but the centre for pan and pitch.
  slider.setValue(hasAudio ? editVolumeStoredValue(*clip, mode) : 0);
  slider.setAccessibilityLabel(localizedString(QString::fromLatin1(look.accessibilityLabel)));
  return row;
}

std::shared_ptr<TableViewCell> SBVocalyneEditVolumeController::customProcessorCellForRow(TableView& tableView,
                                                                                         const IndexPath&) {
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  const auto panel = [weakSelf] { return std::static_pointer_cast<SBVocalyneEditVolumeController>(weakSelf.lock()); };
  auto row = std::static_pointer_cast<SBVocalyneVolumeSliderCell>(
      tableView.dequeueReusableCell(SBVocalyneVolumeSliderCell::processorCellReuseIdentifier));
  Slider& slider = row->controlSlider();
  if (!slider.hasActions()) {
    slider.addAction(ValueChanged, [panel](Control& sender) {
      if (const auto self = panel()) self->didChangeProcessorSliderControl(static_cast<Slider&>(sender));
    });
    slider.addAction(TouchUpInside | TouchUpOutside, [panel](Control& sender) {
      if (const auto self = panel()) self->didChangeProcessorSliderControlComplete(static_cast<Slider&>(sender));
    });
  }
  Button& edit = row->customEditButton();
  edit.setHidden(false);
  // Row numbers are int, so this tag can't be mistaken for one of them.
  edit.setTag(std::numeric_limits<qint64>::max());
  edit.setAccessibilityLabel(localizedString(QStringLiteral("Custom Processor Options")));
  wireEditButton(edit);
  // The threshold runs from -100 to 0 decibels, set before the value below. A silent clip shows 0,
  // the right end.
  slider.setMinimumValue(-100);
  slider.setMaximumValue(0);
  slider.setTag(0);
  row->lineDivider().setHidden(true);
  const auto clip = selectedClip();
  const double value = clip && editVolumeHasAudio(*clip) ? clip->noiseExpansionThreshold() : 0;
  slider.setValue(value);
  row->sliderTypeLabel().setText(noiseGateText(value));
  slider.setAccessibilityLabel(localizedString(QStringLiteral("Noise Gate")));
  // Spoken in place of the bare number, with the same cut towards zero as the label: -42.7 reads
  // as -42 followed by the localized unit.
  slider.setAccessibilityValue(
      QStringLiteral("%1,%2").arg(int(slider.value())).arg(localizedString(QStringLiteral("Decibels"))));
  return row;
}

double SBVocalyneEditVolumeController::heightForRow(TableView& tableView, const IndexPath& indexPath) {
  if (isCustomValuesTable(tableView)) return customValuesHeightForRow(indexPath);
  // Must split rows in the same way as numberOfRows and cellForRow: on the Custom page the row
  // after the last mode is the reset row, on the other pages the section decides.
  switch (currentSoundUIAdjustMode_) {
    case customSoundPage:
      return indexPath.row < int(volumeModeArray_.size()) ? sliderRowHeight : resetRowHeight;
    case equalizerSoundPage:
      return indexPath.section == 0 ? editVolumeSetPickerRowHeight : editVolumePresetRowHeight;
    default:
      return indexPath.section == 0 ? noiseGateRowHeight : editVolumePresetRowHeight;
  }
}

double SBVocalyneEditVolumeController::heightForHeader(TableView&, int section) {
  // Section 1 of the Processor page alone has a header; viewForHeader tests the same condition and
  // returns null elsewhere.
  return currentSoundUIAdjustMode_ == processorSoundPage && section == 1 ? editVolumeCompressorHeaderHeight : 0;
}

std::shared_ptr<View> SBVocalyneEditVolumeController::viewForHeader(TableView&, int section) {
  if (currentSoundUIAdjustMode_ != processorSoundPage || section != 1) return nullptr;
  auto header = std::make_shared<View>(QRectF(0, 0, 320, editVolumeCompressorHeaderHeight));
  header->setBackgroundColor(Qt::black);
  // Laid out for a width of 320: the title runs from 10 to 306. The mask lets the margins and the
  // width share any difference when the table is wider.
  auto title = std::make_shared<Label>(QRectF(10, 0, 296, editVolumeCompressorHeaderHeight));
  title->setAutoresizingMask(FlexibleLeftMargin | FlexibleWidth | FlexibleRightMargin);
  title->setText(localizedString(QStringLiteral("Compressor:")));
  title->setTextColor(sbAppMediumTextColor());
  title->setFont(sbAppMediumFontWithSize(14));
  header->addSubview(title);
  return header;
}

// ---------------------------------------------------------------------------------
// The page tabs.

int SBVocalyneEditVolumeController::numberOfItems(CollectionView& collectionView, int) {
  // The equalizer set picker is a collection view inside the page table and shares this data
  // source with the tabs.
  if (isEqualizerSetPicker(collectionView)) return SBVocalyneSoundPresets::equalizerSetCount;
  return int(soundUIModeArray_.size());
}

std::shared_ptr<CollectionViewCell> SBVocalyneEditVolumeController::cellForItem(CollectionView& collectionView,
                                                                                const IndexPath& indexPath) {
  if (isEqualizerSetPicker(collectionView)) return equalizerSetCellForItem(collectionView, indexPath);
  auto tab = std::static_pointer_cast<SBVocalyneVolumeMenuModeCell>(
      collectionView.dequeueReusableCell(SBVocalyneVolumeMenuModeCell::cellReuseIdentifier));
  // The tab's position is turned into a page through the array, as in didSelectItem, so the tabs
  // can be reordered there without other changes.
  const int page = soundUIModeArray_[size_t(indexPath.row)];
  tab->menuLabel().setText(menuStringForSoundUIType(page));
  tab->menuImageView().setImage(menuImageForSoundUIType(page));
  tab->menuImageView().setHighlightedImage(menuImageForSoundUITypeSelected(page));
  tab->setAccessibilityLabel(
      QStringLiteral("%1 %2").arg(menuStringForSoundUIType(page), localizedString(QStringLiteral("Audio Option"))));
  // The divider stands between tabs, so the last one has none. It is set for each cell because a
  // recycled one may come from another position.
  tab->rightDivider().setHidden(indexPath.row == int(soundUIModeArray_.size()) - 1);
  return tab;
}

QSizeF SBVocalyneEditVolumeController::sizeForItem(CollectionView& collectionView, const IndexPath& indexPath) {
  if (isEqualizerSetPicker(collectionView)) return {std::ceil(getSizeForEqualizerMode(indexPath.row)), tabHeight};
  // Rounded up so that the tabs leave no gap at the right: three tabs across 320 points are 106.67
  // wide, which becomes 107 each, or 321 in all.
  return {std::ceil(collectionView.bounds().width() / double(soundUIModeArray_.size())), tabHeight};
}

void SBVocalyneEditVolumeController::didSelectItem(CollectionView& collectionView, const IndexPath& indexPath) {
  if (isEqualizerSetPicker(collectionView)) return didSelectEqualizerSet(indexPath);
  if (const auto host = mainEditorView()) host->hideTip();
  const int page = soundUIModeArray_[size_t(indexPath.row)];
  // A tap on the open page is neither tracked nor reloaded, so the scroll position stays.
  if (page == currentSoundUIAdjustMode_) return;
  // Indexed by page value, so the order must follow the page constants and not the tab order.
  // value() gives an empty string for a page beyond the list.
  static const QStringList analyticsNames{QStringLiteral("Custom"), QStringLiteral("EQPreset"),
                                          QStringLiteral("Processor")};
  SBAppAnalytics::sharedInstance().track(volumeMenuModeEvent, {{menuModeKey, analyticsNames.value(page)}});
  handleVolumeAdjustMode(page);
}
