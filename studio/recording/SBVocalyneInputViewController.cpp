/*
 * Runs the settings screen: it starts the gain meter, turns each control's action into a call on
 * the meter, the shared settings or the channel layout, and reloads the table when the set of rows
 * or their texts may change. Controls carry their section or channel number as a tag, which the
 * handlers use to find the row and choose the value to change. The latency flags, the gain flag
 * and the channel layout decide which rows exist and how they look, so they are refreshed before a
 * reload. Route changes arrive on the main queue and go through the same refresh.
 */
#include "studio/recording/SBVocalyneInputViewController.h"

#include "platform/audio/AudioSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Switch.h"
#include "studio/audio/SBInputGainMeter.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/common/SBWebBrowserController.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBLatencyHelpPage.h"
#include "studio/recording/SBVocalyneInputAudioBufferCell.h"
#include "studio/recording/SBVocalyneInputAudioChannelCell.h"
#include "studio/recording/SBVocalyneInputGainLevelCell.h"
#include "studio/recording/SBVocalyneInputMonitorCell.h"
#include "studio/recording/SBVocalyneInputOutputLatencyWarnCell.h"
#include "studio/recording/SBVocalyneInputOutputSoundHeaderCell.h"
#include "studio/recording/SBVocalyneInputSoundOutputCell.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {

// Cut toward zero to two decimals, as the analytics report levels.
double twoDecimals(double value) { return std::trunc(value * 100) / 100; }

// -1, 0 or 1 from the ear button's place: left, both, right.
int panOfEarIndex(size_t index) { return int(index) - 1; }
}  // namespace

// The constructor is private, so std::make_shared cannot reach it. The controller has to live in a
// shared_ptr, because its callbacks use weak_from_this() and closing uses shared_from_this().
std::shared_ptr<SBVocalyneInputViewController> SBVocalyneInputViewController::create() {
  return std::shared_ptr<SBVocalyneInputViewController>(new SBVocalyneInputViewController());
}

SBVocalyneInputViewController::SBVocalyneInputViewController()
    : SBViewController(FromStoryboard{}), inputGain_(std::make_unique<SBInputGainMeter>(meterPeriod)) {
  setTitle(QLocale().toUpper(localizedString(QStringLiteral("Input/Output"))));
  auto close = BarButtonItem::withImage(sbBundleImage(QStringLiteral("MenuClose")), BarButtonItem::Style::Plain,
                                        [this](BarButtonItem&) { didPressDoneButton(); });
  close->setAccessibilityLabel(localizedString(QStringLiteral("Close Menu")));
  navigationItem().setLeftBarButtonItem(close);
  isFirstLoad = true;
  // Observed from construction on, so a route change can arrive before the view is loaded;
  // visibleRow() and reloadTable() both check for that.
  routeChangeObservation_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      platform::audio::AudioSession::routeChangeNotification, nullptr, &platform::foundation::DispatchQueue::main(),
      [this](const platform::foundation::Notification&) { microphoneRouteChanged(); });
}

// The observer's callback holds a bare `this`, so the observation ends before any member is
// destroyed.
SBVocalyneInputViewController::~SBVocalyneInputViewController() { routeChangeObservation_.reset(); }

// The cast holds because loadView() installs a view of exactly this type.
SBVocalyneInputView& SBVocalyneInputViewController::inputView() { return static_cast<SBVocalyneInputView&>(view()); }

TableView& SBVocalyneInputViewController::table() { return inputView().inputTableView(); }

void SBVocalyneInputViewController::loadView() { setView(std::make_shared<SBVocalyneInputView>()); }

// The flags are set and the cell classes registered before the table gets its data source, since
// counting rows reads the flags and filling them dequeues by class. Without a camera view the gain
// slider is disabled.
void SBVocalyneInputViewController::viewDidLoad() {
  SBViewController::viewDidLoad();
  const auto camera = cameraView();
  shouldEnableGainMeter_ = camera && camera->inputGainSettable();
  checkLatencyWarningDisplay();
  TableView& rows = table();
  rows.registerCellClass<SBVocalyneInputOutputSoundHeaderCell>();
  rows.registerCellClass<SBVocalyneInputOutputLatencyWarnCell>();
  rows.registerCellClass<SBVocalyneInputGainLevelCell>();
  rows.registerCellClass<SBVocalyneInputMonitorCell>();
  rows.registerCellClass<SBVocalyneInputSoundOutputCell>();
  rows.registerCellClass<SBVocalyneInputAudioBufferCell>();
  rows.registerCellClass<SBVocalyneInputAudioChannelCell>();
  rows.setDataSource(this);
  rows.setDelegate(this);
}

void SBVocalyneInputViewController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  if (!isFirstLoad) return;
  isFirstLoad = false;
  // Both callbacks hold the controller weakly: loading may finish after the screen is gone, and a
  // strong reference in the metering callback would let the controller's own meter keep it alive.
  const std::weak_ptr<ViewController> weakSelf = weak_from_this();
  inputGain_->loadPlaybackAudioWithCompletionHandler([weakSelf](const QVariant&) {
    const auto self = std::static_pointer_cast<SBVocalyneInputViewController>(weakSelf.lock());
    if (!self) return;
    self->inputGain_->beginAudioMeteringWithCallback([weakSelf](double level) {
      if (const auto screen = std::static_pointer_cast<SBVocalyneInputViewController>(weakSelf.lock()))
        screen->showLevel(level);
    });
  });
  // Without channels the buffer section has no row to scroll to, so the request stays pending. The
  // layout pass comes first so that the rows have their positions, and clearing the flag makes the
  // scroll happen once.
  if (shouldScrollToActiveChannels_ && layoutHasChannels()) {
    table().layoutIfNeeded();
    table().scrollToRow({bufferSection, 0}, TableView::ScrollPosition::Top, false);
    shouldScrollToActiveChannels_ = false;
  }
}

void SBVocalyneInputViewController::viewWillDisappear(bool animated) {
  inputGain_->endAudioMetering();
  SBViewController::viewWillDisappear(animated);
}

// Called for each meter reading, every 0.03 seconds by the period given to the meter. A reading is
// dropped when the gain row is not at hand, and a level such as 1.2 shows as a full bar.
void SBVocalyneInputViewController::showLevel(double level) {
  if (auto* row = dynamic_cast<SBVocalyneInputGainLevelCell*>(visibleRow(gainSection)))
    row->inputProgressView().setProgress(std::clamp(level, 0.0, 1.0));
}

// Null before the view is loaded or when the table gives no cell for the place. Callers pass the
// result to dynamic_cast, which turns null or another cell type into null, so one check covers all
// these cases.
TableViewCell* SBVocalyneInputViewController::visibleRow(int section, int row) {
  return isViewLoaded() ? table().cellForRow({section, row}) : nullptr;
}

// The table reloads whole: rows whose values did not change are filled again with the same ones.
void SBVocalyneInputViewController::reloadTable() {
  if (isViewLoaded()) table().reloadData();
}

bool SBVocalyneInputViewController::layoutHasChannels() const {
  return activeChannelLayout_ && activeChannelLayout_->availableChannelCount() != 0;
}

// Reports the stored settings, not the positions of the sliders, then hands over to the delegate.
// The delegate pointer is cleared at the end, so a second press neither reports nor closes again.
// Levels are cut, not rounded: 0.678 is reported as 0.67.
void SBVocalyneInputViewController::didPressDoneButton() {
  SBVocalyneInputViewControllerDelegate* delegate = inputLevelDelegate_;
  if (!delegate) return;
  const SBVocalyneSettings& stored = SBVocalyneSettings::sharedSettings();
  SBAppAnalytics::sharedInstance().track(
      setupEvent, {{QStringLiteral("monitorOn"), stored.inputMonitorOn()},
                   {QStringLiteral("micInputGain"), twoDecimals(stored.audioInputGain())},
                   {QStringLiteral("micMonitorVolume"), twoDecimals(stored.audioInputMultiplier())},
                   {QStringLiteral("metronomeVolume"), twoDecimals(stored.audioMonitorMetronomeVolume())},
                   {QStringLiteral("soundVolume"), twoDecimals(stored.audioMonitorRecordedClipVolume())},
                   {QStringLiteral("audioInputPan"), stored.audioInputPan()},
                   {QStringLiteral("audioMonitorMetronomePan"), stored.audioMonitorMetronomePan()},
                   {QStringLiteral("audioMonitorRecordedClipPan"), stored.audioMonitorRecordedClipPan()}});
  // The delegate may drop the last outside reference while dismissing the screen; this one keeps
  // the object alive for the write to inputLevelDelegate_ that follows.
  const auto keepAlive = shared_from_this();
  delegate->sbInputLevelControllerDidCancel(*this);
  inputLevelDelegate_ = nullptr;
}

// Turns the slider's position into a share of its range: 3 on a slider that ends at 4 gives a gain
// of 0.75. Taking at least 1 as the divisor avoids a division by zero, and negative results become
// 0.
void SBVocalyneInputViewController::didChangeMicInputGanControl(const Slider& slider) {
  inputGain_->setGain(std::max(slider.value() / std::max(slider.maximumValue(), 1.0), 0.0));
}

// The slider's tag is its section. The microphone takes the raw value as a multiplier, while the
// other two take a share of the range: at 3 of 4 the microphone gets 3, the metronome or the video
// sound 0.75. volumeRow() applies the reverse when it fills the row.
void SBVocalyneInputViewController::didChangeSliderControl(const Slider& slider) {
  const double share = std::max(slider.value() / std::max(slider.maximumValue(), 1.0), 0.0);
  if (slider.tag() == monitorVolumeSection) {
    inputGain_->setMultiplier(slider.value());
  } else if (slider.tag() == metronomeVolumeSection) {
    inputGain_->setMetronomeVolume(share);
  } else {
    inputGain_->setVideoClipVolume(share);
  }
}

// The button's tag names the section, not the ear; the ear is found by looking for the button
// itself among the row's three. The third button has index 2 and gives pan 1, the first gives -1.
void SBVocalyneInputViewController::didChangePanControl(const Button& button) {
  auto* row = dynamic_cast<SBVocalyneInputSoundOutputCell*>(visibleRow(int(button.tag())));
  if (!row) return;
  const SBEarButtons& ears = row->earButtons();
  const auto tapped = std::find_if(ears.begin(), ears.end(), [&](const auto& ear) { return ear.get() == &button; });
  if (tapped == ears.end()) return;
  const auto index = size_t(tapped - ears.begin());
  row->setButtonSelectedAtIndex(int(index));
  const int pan = panOfEarIndex(index);
  if (button.tag() == metronomeVolumeSection) {
    inputGain_->setMetronomePan(pan);
  } else if (button.tag() == monitorVolumeSection) {
    inputGain_->setInputPan(pan);
  } else {
    inputGain_->setVideoClipPan(pan);
  }
}

// The divider shows only while monitoring is on, which is also when the monitor volume row can
// follow.
void SBVocalyneInputViewController::markMonitorDivider() {
  if (auto* row = dynamic_cast<SBVocalyneInputMonitorCell*>(visibleRow(monitorSection)))
    row->lineDivider().setHidden(!SBVocalyneSettings::sharedSettings().inputMonitorOn());
}

// On speaker output nothing is stored; the switch stays as the user left it until the alert's OK
// button turns it back off.
void SBVocalyneInputViewController::didSwitchMonitor(bool on) {
  if (SBCameraView::isSpeakerOutput()) {
    showHeadPhonesWarning();
    return;
  }
  // numberOfRows() decides from the stored setting whether the monitor volume row exists, so the
  // change is made before the reload.
  inputGain_->setMonitorOn(on);
  reloadTable();
  markMonitorDivider();
}

void SBVocalyneInputViewController::showHeadPhonesWarning() {
  auto alert = AlertController::make(
      localizedString(QStringLiteral("Headphones Required")),
      localizedString(QStringLiteral("Monitor function is only available with wired headphones attached")),
      AlertController::Style::Alert);
  const std::weak_ptr<ViewController> weakSelf = weak_from_this();
  alert->addAction(
      AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Cancel, [weakSelf](AlertAction&) {
        const auto self = std::static_pointer_cast<SBVocalyneInputViewController>(weakSelf.lock());
        if (!self) return;
        // Puts the controls back without touching the stored setting; a caller that needs it off
        // changes it itself, as microphoneRouteChanged() does.
        if (auto* row = dynamic_cast<SBVocalyneInputMonitorCell*>(self->visibleRow(monitorSection))) {
          row->monitorSwitch().setOn(false, true);
          row->lineDivider().setHidden(true);
        }
      }));
  present(alert, true);
}

// The layout here is a working copy: edits reach the camera view only through this call, and stay
// local if that view is gone.
void SBVocalyneInputViewController::storeChannelLayout() {
  if (const auto camera = cameraView(); camera && activeChannelLayout_)
    camera->setActiveChannelLayout(*activeChannelLayout_);
}

// The tag is the zero-based channel index. A channel switched on starts at pan 0, heard on both
// ears, hence button index 1. The layout is updated even when the row cannot be found.
void SBVocalyneInputViewController::didChangeChannelSwitch(const Switch& channelSwitch) {
  if (!activeChannelLayout_) return;
  const int channel = int(channelSwitch.tag());
  auto* row = dynamic_cast<SBVocalyneInputAudioChannelCell*>(visibleRow(channelSection, channel));
  if (channelSwitch.isOn()) {
    activeChannelLayout_->activateChannelIndex(channel, 0);
    if (row) row->setButtonSelectedAtIndex(1);
  } else {
    activeChannelLayout_->deactivateChannelIndex(channel);
    if (row) row->deselectAllButtons();
  }
  storeChannelLayout();
}

// Choosing an ear also turns the channel on, so the switch is set along with the layout. Unlike
// the switch handler this one needs the row, since the ear is known only by the button's place in
// it.
void SBVocalyneInputViewController::didChangeChannelOutputPanControl(const Button& button) {
  if (!activeChannelLayout_) return;
  const int channel = int(button.tag());
  auto* row = dynamic_cast<SBVocalyneInputAudioChannelCell*>(visibleRow(channelSection, channel));
  if (!row) return;
  const SBEarButtons& ears = row->earButtons();
  const auto tapped = std::find_if(ears.begin(), ears.end(), [&](const auto& ear) { return ear.get() == &button; });
  if (tapped == ears.end()) return;
  const auto index = size_t(tapped - ears.begin());
  row->setButtonSelectedAtIndex(int(index));
  row->outputSwitch().setOn(true, true);
  activeChannelLayout_->activateChannelIndex(channel, panOfEarIndex(index));
  storeChannelLayout();
}

// The button's tag is the buffer size itself. It is stored first because the selection below
// compares against the stored value.
void SBVocalyneInputViewController::didChangeAudioBufferSize(const Button& button) {
  SBVocalyneSettings::sharedSettings().setAudioBufferSize(button.tag());
  if (auto* row = dynamic_cast<SBVocalyneInputAudioBufferCell*>(visibleRow(bufferSection))) {
    for (size_t i = 0; i < SBVocalyneInputAudioBufferCell::sizes.size(); ++i)
      row->optionButton(i).setSelected(row->optionButton(i).tag() ==
                                       SBVocalyneSettings::sharedSettings().audioBufferSize());
  }
  // With channels present the latency shown in the header rows depends on the buffer size, so they
  // have to be filled again.
  reloadTable();
}

// Latencies come in seconds and are cut to whole milliseconds before the comparison: 0.0209 counts
// as 20 and gives no warning, 0.0215 counts as 21 and does. Without a camera view the earlier
// flags stay.
void SBVocalyneInputViewController::checkLatencyWarningDisplay() {
  const auto camera = cameraView();
  if (!camera) return;
  auto large = [](double seconds) { return int(std::trunc(seconds * 1000)) >= latencyWarningMilliseconds; };
  shouldShowMicrophoneLatency_ = large(camera->inputLatency());
  shouldShowSoundLatency_ = large(camera->outputLatency());
}

void SBVocalyneInputViewController::handleWebkitDisplayForLatencyWarning() { sbPresentLatencyHelpPage(*this); }

void SBVocalyneInputViewController::microphoneRouteChanged() {
  // On speaker output a running monitor is stopped with a warning; on any other route the switch
  // goes back to the stored choice. The divider is marked last because it reads the setting this
  // block may have changed.
  if (auto* row = dynamic_cast<SBVocalyneInputMonitorCell*>(visibleRow(monitorSection))) {
    if (SBCameraView::isSpeakerOutput()) {
      if (SBVocalyneSettings::sharedSettings().inputMonitorOn()) {
        showHeadPhonesWarning();
        SBVocalyneSettings::sharedSettings().setInputMonitorOn(false);
      }
    } else {
      row->monitorSwitch().setOn(SBVocalyneSettings::sharedSettings().inputMonitorOn(), true);
    }
    markMonitorDivider();
  }
  // The flags and the layout are renewed before the reload, which takes its row counts and heights
  // from them. If the camera view is gone, the last known values remain.
  checkLatencyWarningDisplay();
  if (const auto camera = cameraView()) {
    shouldEnableGainMeter_ = camera->inputGainSettable();
    activeChannelLayout_ = camera->activeChannelLayout();
  }
  reloadTable();
}
