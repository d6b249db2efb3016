/*
 * Drives the metronome pane by turning control events into calls on a weakly held SBMetronome and
 * writing the metronome's state back to the controls. Tempo changes from the step buttons, the
 * slider and typed entry meet in updateMetronomeBPMWithValue, which stores the tempo, redraws the
 * text and step buttons, and restarts the click. That method leaves the slider alone, so the step
 * and typed paths set the slider themselves and then refresh the accessibility values, which are
 * read from it. When the metronome is gone, the model work is skipped.
 */
#include "studio/recording/SBMetronomeController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBSongAudioPane.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBMetronome.h"

#include <QLocale>

#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// Longest text an edit may produce; textFieldShouldChangeCharacters refuses a fourth digit typed
// after 120.
constexpr int maximumEntryLength = 3;

// Both ends of the range are allowed. Failed or empty number parsing yields 0, which falls below
// the minimum and so counts as no tempo.
bool isTempo(long long value) { return value >= SBMetronome::minimumBPM && value <= SBMetronome::maximumBPM; }
}  // namespace

std::shared_ptr<SBMetronomeController> SBMetronomeController::create() {
  // The constructor is private, so std::make_shared could not reach it.
  return std::shared_ptr<SBMetronomeController>(new SBMetronomeController());
}

SBMetronomeController::SBMetronomeController() : SBViewController(FromStoryboard{}) {
  setTitle(QLocale().toUpper(localizedString(QStringLiteral("Metronome"))));
  // Observing starts at construction, not when the view loads, so the callback can run while there
  // is no view yet; didChangeSongPlay checks for that. The callback captures this, which is why
  // the observation is kept as a member.
  songPlayObservation_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBSongAudioPane::songPlayStatusNotification, nullptr, nullptr,
      [this](const platform::foundation::Notification&) { didChangeSongPlay(); });
}

SBMetronomeController::~SBMetronomeController() = default;

SBMetronomeView& SBMetronomeController::metronomeView() { return static_cast<SBMetronomeView&>(view()); }

void SBMetronomeController::loadView() {
  auto metronome = std::make_shared<SBMetronomeView>();
  metronome->awakeFromNib();
  setView(metronome);
}

void SBMetronomeController::viewDidLoad() {
  SBViewController::viewDidLoad();
  SBMetronomeView& v = metronomeView();
  for (int i = 0; i < 4; ++i) {
    // Button index i stands for signature i + 1, so index 2 is 3/4. The selection and tap handlers
    // rely on the same mapping.
    v.signatureButton(i).setMetronomeSignature(i + 1);
    v.signatureButton(i).addAction(TouchUpInside, [this](Control& sender) { didSelectTimeSignature(sender); });
  }
  v.minBPMLabel().setText(QString::number(SBMetronome::minimumBPM));
  v.bpmSlider().setMinimumValue(double(SBMetronome::minimumBPM));
  v.metronomeOnSwitch().addAction(ValueChanged, [this](Control&) { didSwitchMetronome(); });
  // Dragging only updates the display. The tempo reaches the metronome on release, inside or
  // outside the slider, so the click is not restarted at each movement.
  v.bpmSlider().addAction(ValueChanged, [this](Control&) { didSlideMetronomeBPM(); });
  v.bpmSlider().addAction(TouchUpInside | TouchUpOutside, [this](Control&) { didSlideMetronomeBPMFinished(); });
  for (Button* step : {&v.minusBPMButton(), &v.plusBPMButton()})
    step->addAction(TouchUpInside, [this](Control& sender) { didChangeMetronomeBPM(sender); });
  v.playMetronomeButton().addAction(TouchUpInside, [this](Control&) { didPressMetronomePlay(); });
  v.bpmTextField().setDelegate(this);
  v.bpmInputField().setDelegate(this);
}

void SBMetronomeController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  setupMetronomeDisplay();
}

void SBMetronomeController::viewWillDisappear(bool animated) {
  if (const auto metronome = metronomePlayer()) metronome->stopBeat();
  SBViewController::viewWillDisappear(animated);
}

void SBMetronomeController::setupMetronomeDisplay() {
  const auto metronome = metronomePlayer();
  if (!metronome) return;
  SBMetronomeView& v = metronomeView();
  v.metronomeOnSwitch().setOn(metronome->playDuringRecord());
  selectMetronomeSignatureView();
  v.bpmTextField().setText(QString::number(metronome->currentBPM()));
  // The slider must be set before the accessibility refresh, which takes its number from the
  // slider and not from the metronome.
  v.bpmSlider().setValue(double(metronome->currentBPM()));
  refreshAccessibilityValues();
  enableDisableStepButtonsForValue(metronome->currentBPM());
  checkDisplayMetronomeInfo();
}

void SBMetronomeController::refreshAccessibilityValues() {
  SBMetronomeView& v = metronomeView();
  // The cast drops the fraction, so a slider at 97.8 is read out as 97, the same number the slider
  // handlers get with floor.
  const QString value =
      QStringLiteral("%1 %2").arg(int(v.bpmSlider().value())).arg(localizedString(QStringLiteral("Beats per minute")));
  v.bpmSlider().setAccessibilityValue(value);
  v.bpmTextField().setAccessibilityValue(value);
}

void SBMetronomeController::selectMetronomeSignatureView() {
  const auto metronome = metronomePlayer();
  // Signature 0 matches no button, so without a metronome all four end up unselected.
  const long long current = metronome ? metronome->currentSignature() : 0;
  for (int i = 0; i < 4; ++i) metronomeView().signatureButton(i).setSelected(current == i + 1);
}

void SBMetronomeController::didSelectTimeSignature(const Control& sender) {
  const auto metronome = metronomePlayer();
  if (!metronome) return;
  // Only the first three buttons are compared; a sender that matches none of them keeps the
  // default 4, which is the fourth button's value.
  long long signature = 4;
  for (int i = 0; i < 3; ++i)
    if (&sender == &metronomeView().signatureButton(i)) signature = i + 1;
  metronome->setTimeSignature(signature);
  selectMetronomeSignatureView();
  replay();
}

void SBMetronomeController::enableDisableStepButtonsForValue(long long value) {
  metronomeView().minusBPMButton().setEnabled(value > SBMetronome::minimumBPM);
  metronomeView().plusBPMButton().setEnabled(value < SBMetronome::maximumBPM);
}

void SBMetronomeController::didChangeMetronomeBPM(const Control& sender) {
  const auto metronome = metronomePlayer();
  if (!metronome) return;
  // A sender other than the minus button counts as plus. The step starts from the metronome's
  // stored tempo, not from the slider, whose position may be fractional.
  const long long value = metronome->currentBPM() + (&sender == &metronomeView().minusBPMButton() ? -1 : 1);
  // A step past either limit is dropped before anything changes, so the click is not restarted
  // either.
  if (!isTempo(value)) return;
  updateMetronomeBPMWithValue(value);
  metronomeView().bpmSlider().setValue(double(value));
  refreshAccessibilityValues();
}

void SBMetronomeController::didSlideMetronomeBPM() {
  // Rounds down as didSlideMetronomeBPMFinished does, so the number shown during the drag is the
  // one passed on at release: 97.8 gives 97 in both.
  const auto value = static_cast<long long>(std::floor(metronomeView().bpmSlider().value()));
  metronomeView().bpmTextField().setText(QString::number(value));
  refreshAccessibilityValues();
  enableDisableStepButtonsForValue(value);
}

void SBMetronomeController::didSlideMetronomeBPMFinished() {
  updateMetronomeBPMWithValue(static_cast<long long>(std::floor(metronomeView().bpmSlider().value())));
}

// Does no range check of its own: the step and typed paths test isTempo first, and the slider path
// relies on the slider's limits. The display is filled from currentBPM read back after the change,
// so it shows what the metronome holds even if that differs from the value passed in.
void SBMetronomeController::updateMetronomeBPMWithValue(long long value) {
  const auto metronome = metronomePlayer();
  if (!metronome) return;
  metronome->setBeatsPerMinute(value);
  metronomeView().bpmTextField().setText(QString::number(metronome->currentBPM()));
  enableDisableStepButtonsForValue(metronome->currentBPM());
  replay();
}

// Also starts a click that was silent: pause returns early when nothing plays, and play then runs
// regardless. Choosing a signature or tempo therefore always previews it while a metronome is
// present.
void SBMetronomeController::replay() {
  pause();
  play();
}

void SBMetronomeController::didPressMetronomePlay() {
  const auto metronome = metronomePlayer();
  if (metronome && metronome->isPlaying()) {
    pause();
  } else {
    play();
  }
}

void SBMetronomeController::play() {
  const auto metronome = metronomePlayer();
  if (!metronome) return;
  metronome->playBeat();
  metronomeView().playMetronomeButton().setImage(sbBundleImage(QStringLiteral("LargePause")));
  metronomeView().playMetronomeButton().setAccessibilityLabel(localizedString(QStringLiteral("Pause")));
}

void SBMetronomeController::pause() {
  const auto metronome = metronomePlayer();
  // Leaves the button as it is when the metronome is not playing, so a caller that stops the click
  // by other means must call this first.
  if (!metronome || !metronome->isPlaying()) return;
  metronome->stopBeat();
  metronomeView().playMetronomeButton().setImage(sbBundleImage(QStringLiteral("LargePlay")));
  metronomeView().playMetronomeButton().setAccessibilityLabel(localizedString(QStringLiteral("Preview")));
}

void SBMetronomeController::didSwitchMetronome() {
  const auto metronome = metronomePlayer();
  if (!metronome) return;
  const bool on = metronomeView().metronomeOnSwitch().isOn();
  // Paused first: switching off also stops the click, which would leave the button showing Pause.
  if (!on) pause();
  metronome->setMetronomeOn(on);
  // Posted for both on and off, and after setMetronomeOn, so an observer that asks the metronome
  // finds the new state.
  platform::foundation::NotificationCenter::defaultCenter().post(SBSongAudioPane::metronomePlayStatusNotification);
}

void SBMetronomeController::didChangeSongPlay() {
  // Song status changes matter here only while the song is set to play during recording; the
  // metronome is then switched off to keep the two exclusive.
  if (!SBVocalyneSettings::sharedSettings().musicPlayOnRecord()) return;
  // The controls are touched only if the view exists, while the metronome is switched off either
  // way. The pause comes first because it does nothing once the click has stopped, and the button
  // would keep its Pause look.
  if (isViewLoaded()) {
    pause();
    metronomeView().metronomeOnSwitch().setOn(false);
  }
  if (const auto metronome = metronomePlayer()) metronome->setMetronomeOn(false);
}

void SBMetronomeController::checkDisplayMetronomeInfo() {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  const long long bpm = project ? project->metronomeBPM() : 0;
  const long long signature = project ? project->metronomeSignature() : 0;
  Label& info = metronomeView().metronomeInfoLabel();
  // With no project both numbers are 0, which fails the test and hides the line. A tempo of 120
  // with signature 3 gives "*Current Project: 120(BPM) 3/4" before translation. The lower limit is
  // 1, so a stored tempo below minimumBPM is still shown.
  if (bpm >= 1 && bpm <= SBMetronome::maximumBPM && signature >= 1 && signature <= 4) {
    info.setText(QStringLiteral("*%1: %2(BPM) %3/4")
                     .arg(localizedString(QStringLiteral("Current Project")))
                     .arg(bpm)
                     .arg(signature));
    info.setAlpha(1);
  } else {
    info.setText({});
    info.setAlpha(0);
  }
}

NavigationItem& SBMetronomeController::hostNavigationItem() {
  ViewController* parent = parentViewController();
  // A navigation controller as parent shows this controller's own item, so it does not count as a
  // container; any other parent does.
  const bool embedded = parent && !dynamic_cast<NavigationController*>(parent);
  return embedded ? parent->navigationItem() : navigationItem();
}

// Entry runs in a separate input field, seeded with the current tempo, or empty without a
// metronome. The left bar button is disabled meanwhile and didSelectBPMDone enables it again,
// while textFieldShouldEndEditing takes Done away and hides the field.
void SBMetronomeController::openBPMEntry() {
  const auto metronome = metronomePlayer();
  SBMetronomeView& v = metronomeView();
  v.bpmInputField().setText(metronome ? QString::number(metronome->currentBPM()) : QString());
  v.showBPMInputField(true);
  v.bpmInputField().becomeFirstResponder();
  auto done = BarButtonItem::withTitle(QLocale().toUpper(localizedString(QStringLiteral("Done"))),
                                       BarButtonItem::Style::Done, [this](BarButtonItem&) { didSelectBPMDone(); });
  done->setTitleTextAttributes(sbAppBoldFontWithSize(14), Qt::white);
  hostNavigationItem().setRightBarButtonItem(done);
  if (const auto& left = hostNavigationItem().leftBarButtonItem()) left->setEnabled(false);
}

void SBMetronomeController::didSelectBPMDone() {
  TextField& entry = metronomeView().bpmInputField();
  // Stores nothing itself: the typed tempo is committed in textFieldShouldEndEditing as the field
  // gives up editing.
  if (entry.isEditing()) entry.resignFirstResponder();
  if (const auto& left = hostNavigationItem().leftBarButtonItem()) left->setEnabled(true);
}

bool SBMetronomeController::textFieldShouldBeginEditing(TextField& textField) {
  // The displayed tempo is never edited in place. A tap on it opens the input field and is
  // refused, while the input field itself is let through.
  if (&textField != &metronomeView().bpmTextField()) return true;
  openBPMEntry();
  return false;
}

bool SBMetronomeController::textFieldShouldChangeCharacters(TextField& textField, int position, int length,
                                                            const QString& replacement) {
  // The edit has not been applied yet, so its outcome is worked out on a copy: "12" with "5"
  // inserted at position 2 becomes "125".
  const QString result = QString(textField.text()).replace(position, length, replacement);
  if (result.size() > maximumEntryLength) return false;
  bool number = false;
  const long long value = result.toLongLong(&number);
  // Out-of-range text is accepted but not displayed, because it may be on the way to a valid
  // tempo: typing 9 leaves the display alone, and 95 then shows. The metronome keeps its old tempo
  // until editing ends.
  if (number && isTempo(value)) metronomeView().bpmTextField().setText(result);
  return true;
}

bool SBMetronomeController::textFieldShouldEndEditing(TextField& textField) {
  if (&textField != &metronomeView().bpmInputField()) return true;
  hostNavigationItem().setRightBarButtonItem(nullptr);
  metronomeView().showBPMInputField(false);
  // Empty or non-numeric text parses to 0 and so takes the restoring branch below.
  const long long value = textField.text().toLongLong();
  if (isTempo(value)) {
    updateMetronomeBPMWithValue(value);
    metronomeView().bpmSlider().setValue(double(value));
    refreshAccessibilityValues();
  } else if (const auto metronome = metronomePlayer()) {
    // The display showed every keystroke in range; an entry out of range puts the kept tempo back.
    metronomeView().bpmTextField().setText(QString::number(metronome->currentBPM()));
  }
  return true;
}
