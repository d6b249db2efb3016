// The sound panel's custom values table: the equaliser form and the dynamics
// form, their sliders, and the value input overlay with its checks.
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/editor/panels/SBVocalyneEditVolumeController.h"
#include "studio/editor/panels/SBVocalyneSoundEqualizerCustomCell.h"
#include "studio/editor/panels/SBVocalyneSoundProcessorCustomCell.h"
#include "studio/editor/panels/SBVocalyneSoundValueInputView.h"
#include "studio/editor/panels/SBVocalyneSoundValueText.h"
#include "studio/editor/panels/SBVocalyneVolumeView.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/project/SBClipAsset.h"

#include <cmath>
#include <limits>

using platform::foundation::NotificationCenter;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {

// The tag of the master gain's field: no band has that row.
constexpr qint64 customValuesMasterGainTag = std::numeric_limits<qint64>::max();
// Height in points of the master gain row and of the dynamics rows. Band rows ask their cell for a
// height instead.
constexpr double customValuesRowHeight = 90;
constexpr double customValuesOverlayFade = 0.3;
// The band frequency slider is in octaves above 20 Hz, up to 20480 Hz.
constexpr double customValuesLowestFrequency = 20;
// This is 20 times 2 to the 10th, so the slider position 10 lands exactly on the upper limit.
constexpr double customValuesHighestFrequency = 20480;
const QString customValuesBandsKey = QStringLiteral("bands");
const QString customValuesMasterGainKey = QStringLiteral("masterGain");

// The default stands for the band gain. equaliserWithValue sorts out the master gain first, so
// that value does not come here.
QString customValuesBandKey(SBSoundValue value) {
  switch (value) {
    case SBSoundValue::BandFrequency:
      return QStringLiteral("frequency");
    case SBSoundValue::BandQ:
      return QStringLiteral("q");
    default:
      return QStringLiteral("gain");
  }
}

// The key depends on the processor for threshold and ratio only: the threshold is
// "expansionThreshold" for the gate (type 0) and "threshold" for the compressor. Attack, release
// and master gain share their keys. The type passed must be the one whose settings map is read or
// written, or the lookup misses.
QString customValuesProcessorKey(SBSoundValue value, int processorModeType) {
  const bool gate = processorModeType == 0;
  switch (value) {
    case SBSoundValue::Threshold:
      return gate ? QStringLiteral("expansionThreshold") : QStringLiteral("threshold");
    case SBSoundValue::Ratio:
      return gate ? QStringLiteral("expansionRatio") : QStringLiteral("ratio");
    case SBSoundValue::Attack:
      return QStringLiteral("attackTime");
    case SBSoundValue::Release:
      return QStringLiteral("releaseTime");
    default:
      return customValuesMasterGainKey;
  }
}

// Tells the values kept in an entry of the "bands" list from those kept at the top level of the
// equaliser map.
bool customValuesIsBandValue(SBSoundValue value) {
  return value == SBSoundValue::BandFrequency || value == SBSoundValue::BandQ || value == SBSoundValue::BandGain;
}

}  // namespace

SBVocalyneSoundValueInputView& SBVocalyneEditVolumeController::soundInputView() {
  // Called for its effect: the screen has to be loaded before soundInputView_ is dereferenced on
  // the next line.
  view();
  return *soundInputView_;
}

// Compares addresses, because the panel answers for more than one table and must tell them apart
// in the shared data source methods.
bool SBVocalyneEditVolumeController::isCustomValuesTable(const TableView& tableView) {
  return &tableView == &volumeView().volumeEqualizerTableView();
}

// ---------------------------------------------------------------------------------
// Opening and closing the table.

void SBVocalyneEditVolumeController::didPressEditPreset(const Button& button) {
  SBVocalyneVolumeView& panel = volumeView();
  if (currentSoundUIAdjustMode_ == processorSoundPage) {
    // Has to be settled before the reload below, since the rows read processorModeType_ for their
    // keys and ranges. The noise gate's button carries the largest integer as its tag and gives 0;
    // a button with another tag, such as a preset's row, gives 1.
    processorModeType_ = button.tag() == customValuesMasterGainTag ? 0 : 1;
    panel.presetDoneButton().setAccessibilityLabel(localizedString(QStringLiteral("Close Custom Processor Menu")));
  } else {
    panel.presetDoneButton().setAccessibilityLabel(localizedString(QStringLiteral("Close Customize Equalizer Menu")));
  }
  panel.headerBackView().setHidden(false);
  // Must come before reloadData: customValuesNumberOfRows answers 0 while the table is hidden, so
  // the other order would leave it empty.
  panel.volumeEqualizerTableView().setHidden(false);
  panel.volumeEqualizerTableView().reloadData();
  // Limits assistive navigation to the open table, its title and Done, so the page underneath is
  // not reached while covered.
  panel.setAccessibilityElements({panel.presetDoneButton().shared_from_this(),
                                  panel.headerPresetLabel().shared_from_this(),
                                  panel.volumeEqualizerTableView().shared_from_this()});
  NotificationCenter::defaultCenter().post(accessibilityScreenChangedNotification, &panel.presetDoneButton());
}

void SBVocalyneEditVolumeController::didPressDonePreset() {
  SBVocalyneVolumeView& panel = volumeView();
  panel.headerBackView().setHidden(true);
  // Hidden first, so the reload that follows finds 0 rows and empties the table.
  panel.volumeEqualizerTableView().setHidden(true);
  panel.volumeEqualizerTableView().reloadData();
  // Drops the list set by didPressEditPreset, which would otherwise keep pointing at the hidden
  // table's controls.
  panel.setAccessibilityElements({});
  NotificationCenter::defaultCenter().post(accessibilityScreenChangedNotification, &panel.volumeTableView());
}

// ---------------------------------------------------------------------------------
// The table's rows.

int SBVocalyneEditVolumeController::customValuesNumberOfSections() const {
  // The equaliser form has the master gain in section 0 and the bands in section 1; the dynamics
  // form needs a single section.
  return currentSoundUIAdjustMode_ == equalizerSoundPage ? 2 : 1;
}

int SBVocalyneEditVolumeController::customValuesNumberOfRows(int section) const {
  // Reads the member and not volumeView(), so that asking for a row count works before the view
  // exists.
  if (!volumeView_ || volumeView_->volumeEqualizerTableView().isHidden()) return 0;
  // One row each for threshold, ratio, attack, release and master gain.
  if (currentSoundUIAdjustMode_ != equalizerSoundPage) return 5;
  if (section == 0) return 1;
  const auto clip = selectedClip();
  return clip ? int(clip->audioEQ().value(customValuesBandsKey).toList().size()) : 0;
}

double SBVocalyneEditVolumeController::customValuesHeightForRow(const IndexPath& indexPath) const {
  if (currentSoundUIAdjustMode_ != equalizerSoundPage || indexPath.section != 1) return customValuesRowHeight;
  const auto clip = selectedClip();
  const QVariantList bands = clip ? clip->audioEQ().value(customValuesBandsKey).toList() : QVariantList();
  // QList::value gives an empty entry for a row outside the list, so a missing clip or band still
  // yields a height.
  return SBVocalyneSoundEqualizerCustomCell::rowHeightForBand(bands.value(indexPath.row).toMap());
}

std::shared_ptr<TableViewCell> SBVocalyneEditVolumeController::customValuesCellForRow(TableView& tableView,
                                                                                      const IndexPath& indexPath) {
  // The slider actions live in cells and can outlast the panel, so they lock a weak pointer at
  // each event and do nothing once the panel has gone.
  std::weak_ptr<ViewController> weakSelf = weak_from_this();
  const auto panel = [weakSelf] { return std::static_pointer_cast<SBVocalyneEditVolumeController>(weakSelf.lock()); };
  const auto wireEQSlider = [panel](Slider& slider, SBSoundValue value) {
    // Rows are reused and keep their actions. Adding them again would handle each movement several
    // times. The actions hold only the kind of value; the band comes from the slider's tag when
    // the event arrives, so a reused row edits the band it shows now.
    if (slider.hasActions()) return;
    slider.addAction(ValueChanged, [panel, value](Control& sender) {
      if (const auto self = panel()) self->didChangeEQValue(static_cast<Slider&>(sender), value, false);
    });
    // A finger may leave the slider before it lifts, so both endings count as the end of the
    // gesture; with only the inside one the value could be heard but not stored.
    slider.addAction(TouchUpInside | TouchUpOutside, [panel, value](Control& sender) {
      if (const auto self = panel()) self->didChangeEQValue(static_cast<Slider&>(sender), value, true);
    });
  };
  const auto clip = selectedClip();
  const QVariantMap equaliser = clip ? clip->audioEQ() : QVariantMap();

  if (currentSoundUIAdjustMode_ == equalizerSoundPage && indexPath.section == 1) {
    auto row = std::static_pointer_cast<SBVocalyneSoundEqualizerCustomCell>(
        tableView.dequeueReusableCell(SBVocalyneSoundEqualizerCustomCell::cellReuseIdentifier));
    row->showBand(equaliser.value(customValuesBandsKey).toList().value(indexPath.row).toMap(), indexPath.row);
    // With the panel as delegate, a tap on one of these fields reaches
    // textFieldShouldBeginEditing, which opens the overlay instead of editing in the row.
    for (TextField* field : {&row->frequencyTextField(), &row->widthTextField(), &row->gainTextField()})
      field->setDelegate(this);
    wireEQSlider(row->frequencySlider(), SBSoundValue::BandFrequency);
    wireEQSlider(row->qwidthSlider(), SBSoundValue::BandQ);
    wireEQSlider(row->gainSlider(), SBSoundValue::BandGain);
    return row;
  }

  if (currentSoundUIAdjustMode_ == equalizerSoundPage) {
    auto row = std::static_pointer_cast<SBVocalyneSoundProcessorCustomCell>(
        tableView.dequeueReusableCell(SBVocalyneSoundProcessorCustomCell::masterGainReuseIdentifier));
    wireEQSlider(row->processorSlider(), SBSoundValue::EQMasterGain);
    row->showValue(SBVocalyneSoundValueValidator::typedRange(SBSoundValue::EQMasterGain, processorModeType_),
                   equaliser.value(customValuesMasterGainKey).toDouble());
    const QString title = localizedString(QStringLiteral("Global Gain (-96dB - 24dB)"));
    row->titleLabel().setText(title);
    row->processorSlider().setAccessibilityLabel(title);
    // Marks the field as the master gain for textFieldShouldBeginEditing and reloadEditedRow. A 0
    // here would be taken for the first band.
    row->textFieldValue().setTag(customValuesMasterGainTag);
    row->textFieldValue().setDelegate(this);
    return row;
  }

  auto row = std::static_pointer_cast<SBVocalyneSoundProcessorCustomCell>(
      tableView.dequeueReusableCell(SBVocalyneSoundProcessorCustomCell::cellReuseIdentifier));
  Slider& slider = row->processorSlider();
  // Same guard as for the equaliser sliders: a reused row already has its actions.
  if (!slider.hasActions()) {
    slider.addAction(ValueChanged, [panel](Control& sender) {
      if (const auto self = panel()) self->didChangeProcessorValue(static_cast<Slider&>(sender));
    });
    slider.addAction(TouchUpInside | TouchUpOutside, [panel](Control& sender) {
      if (const auto self = panel()) self->didChangeProcessorValueComplete(static_cast<Slider&>(sender));
    });
  }
  // The tag carries the row, from which didChangeProcessorValue works out which value moved. It is
  // set on every pass because a reused cell may come from another row.
  slider.setTag(indexPath.row);
  const SBSoundValue value = SBVocalyneSoundValueValidator::processorValueForRow(indexPath.row);
  row->showValue(SBVocalyneSoundValueValidator::typedRange(value, processorModeType_), storedProcessorValue(value));
  row->textFieldValue().setTag(indexPath.row);
  row->textFieldValue().setDelegate(this);
  return row;
}

// ---------------------------------------------------------------------------------
// The selected clip's values.

void SBVocalyneEditVolumeController::sendEQToPreview(const QVariantMap& equaliser) const {
  // Changes only what is heard. Storing on the clip is up to the caller.
  if (const auto preview = videoPreviewView()) preview->clipAudio().setEQ(equaliser, selectedClipIndex_);
}

void SBVocalyneEditVolumeController::sendProcessorToPreview(const QVariantMap& settings) const {
  const auto preview = videoPreviewView();
  if (!preview) return;
  // The same switch as in storedProcessorSettings, so a map read there goes back to the processor
  // it belongs to.
  if (processorModeType_ == 0) {
    preview->clipAudio().setNoiseGate(settings, selectedClipIndex_);
  } else {
    preview->clipAudio().setCompression(settings, selectedClipIndex_);
  }
}

// Returns a whole map, since the live sound takes all settings of a processor at once. It is empty
// without a selected clip.
QVariantMap SBVocalyneEditVolumeController::storedProcessorSettings() const {
  const auto clip = selectedClip();
  if (!clip) return {};
  return processorModeType_ == 0 ? clip->noiseGate() : clip->audioCompression();
}

double SBVocalyneEditVolumeController::storedProcessorValue(SBSoundValue value) const {
  // The gate's getters fill in its defaults when it was never set.
  return storedProcessorSettings().value(customValuesProcessorKey(value, processorModeType_)).toDouble();
}

void SBVocalyneEditVolumeController::storeProcessorValue(SBSoundValue value, double number) {
  const auto clip = selectedClip();
  if (!clip) return;
  // The dynamics values have one setter each, unlike the equaliser, which is stored as a whole
  // map. The default is the master gain, matching customValuesProcessorKey; the two switches must
  // stay in step, or a value would be stored in one place and read from another.
  const bool gate = processorModeType_ == 0;
  switch (value) {
    case SBSoundValue::Threshold:
      return gate ? clip->setNoiseExpansionThreshold(number) : clip->setAudioCompressionThreshold(number);
    case SBSoundValue::Ratio:
      return gate ? clip->setNoiseExpansionRatio(number) : clip->setAudioCompressionRatio(number);
    case SBSoundValue::Attack:
      return gate ? clip->setNoiseAttackTime(number) : clip->setAudioCompressionAttackTime(number);
    case SBSoundValue::Release:
      return gate ? clip->setNoiseReleaseTime(number) : clip->setAudioCompressionReleaseTime(number);
    default:
      return gate ? clip->setNoiseMasterGain(number) : clip->setAudioCompressionMasterGain(number);
  }
}

// Works on a copy and leaves the clip as it is, so a slider can try out values before one is
// stored. Starting from the stored map each time keeps the other bands and values unchanged.
QVariantMap SBVocalyneEditVolumeController::equaliserWithValue(SBSoundValue value, qint64 band, double number) const {
  const auto clip = selectedClip();
  QVariantMap equaliser = clip ? clip->audioEQ() : QVariantMap();
  if (!customValuesIsBandValue(value)) {
    equaliser.insert(customValuesMasterGainKey, number);
    return equaliser;
  }
  QVariantList bands = equaliser.value(customValuesBandsKey).toList();
  // An unknown band gives the equaliser back unedited. Without a clip the list is empty, so every
  // band ends here.
  if (band < 0 || band >= bands.size()) return equaliser;
  QVariantMap edited = bands[band].toMap();
  edited.insert(customValuesBandKey(value), number);
  // QVariant holds values, not references: the edited band has to go back into the list and the
  // list back into the map, or the change would be lost.
  bands[band] = edited;
  equaliser.insert(customValuesBandsKey, bands);
  return equaliser;
}

// ---------------------------------------------------------------------------------
// Sliders.

void SBVocalyneEditVolumeController::didChangeEQValue(const Slider& slider, SBSoundValue value, bool complete) {
  // The frequency slider moves in octaves: position 0 gives 20 Hz, 1 gives 40 Hz and 5 gives 20 *
  // 32 = 640 Hz, and anything past 10 is held at 20480 Hz. The other sliders carry their value
  // directly.
  const double number =
      value == SBSoundValue::BandFrequency
          ? std::min(customValuesLowestFrequency * std::pow(2.0, slider.value()), customValuesHighestFrequency)
          : slider.value();
  const SBSoundValueRange range = SBVocalyneSoundValueValidator::typedRange(value, processorModeType_);
  TableView& table = volumeView().volumeEqualizerTableView();
  // The row is looked up only to refresh its text. If it cannot be found the cast gives null, and
  // the value is still sent and stored below.
  if (value == SBSoundValue::EQMasterGain) {
    if (auto* row = dynamic_cast<SBVocalyneSoundProcessorCustomCell*>(table.cellForRow({0, 0})))
      row->showSliderValue(range, number);
  } else if (auto* row = dynamic_cast<SBVocalyneSoundEqualizerCustomCell*>(table.cellForRow({1, int(slider.tag())}))) {
    TextField& field = value == SBSoundValue::BandFrequency ? row->frequencyTextField()
                       : value == SBSoundValue::BandQ       ? row->widthTextField()
                                                            : row->gainTextField();
    Slider& moved = value == SBSoundValue::BandFrequency ? row->frequencySlider()
                    : value == SBSoundValue::BandQ       ? row->qwidthSlider()
                                                         : row->gainSlider();
    // The field text comes first because the spoken value is built from it; slider and field then
    // announce the same rounded number.
    field.setText(sbSoundValueText(number, range.decimals));
    moved.setAccessibilityValue(sbSoundValueAccessibilityText(field.text(), range.unit));
    field.setAccessibilityValue(moved.accessibilityValue());
  }
  // For the master gain the tag does not matter, since equaliserWithValue returns before it looks
  // at the band.
  const QVariantMap equaliser = equaliserWithValue(value, slider.tag(), number);
  // While the finger moves only the preview gets the new map; the clip is written once, at the end
  // of the gesture.
  if (complete) {
    if (const auto clip = selectedClip()) clip->setAudioEQ(equaliser);
  }
  sendEQToPreview(equaliser);
}

void SBVocalyneEditVolumeController::didChangeProcessorValue(const Slider& slider) {
  const SBSoundValue value = SBVocalyneSoundValueValidator::processorValueForRow(slider.tag());
  if (auto* row = dynamic_cast<SBVocalyneSoundProcessorCustomCell*>(
          volumeView().volumeEqualizerTableView().cellForRow({0, int(slider.tag())}))) {
    row->showSliderValue(SBVocalyneSoundValueValidator::typedRange(value, processorModeType_), slider.value());
  }
  // The moving value is laid over a copy of the stored settings, so the processor gets a complete
  // map while the clip keeps its old value until release.
  QVariantMap settings = storedProcessorSettings();
  settings.insert(customValuesProcessorKey(value, processorModeType_), slider.value());
  sendProcessorToPreview(settings);
}

void SBVocalyneEditVolumeController::didChangeProcessorValueComplete(const Slider& slider) {
  const SBSoundValue value = SBVocalyneSoundValueValidator::processorValueForRow(slider.tag());
  // Stored before the preview is updated, because the last line sends what the clip now holds. In
  // the other order the old value would be heard again after release.
  storeProcessorValue(value, slider.value());
  if (auto* row = dynamic_cast<SBVocalyneSoundProcessorCustomCell*>(
          volumeView().volumeEqualizerTableView().cellForRow({0, int(slider.tag())}))) {
    row->showSliderValue(SBVocalyneSoundValueValidator::typedRange(value, processorModeType_), slider.value());
  }
  sendProcessorToPreview(storedProcessorSettings());
}

// ---------------------------------------------------------------------------------
// The value input overlay.

void SBVocalyneEditVolumeController::showSoundInputView(bool show) {
  SBVocalyneSoundValueInputView& overlay = soundInputView();
  if (ViewController* editor = parentViewController()) {
    NavigationItem& bar = editor->navigationItem();
    if (show) {
      rightParentButton_ = bar.rightBarButtonItem();
      leftParentButton_ = bar.leftBarButtonItem();
      std::weak_ptr<ViewController> weakSelf = weak_from_this();
      // Without a right button the overlay leaves two ways out: Done on the keyboard, which checks
      // the entry, and the close button, which drops it.
      bar.setRightBarButtonItem(nullptr);
      bar.setLeftBarButtonItem(BarButtonItem::withImage(
          sbBundleImage(QStringLiteral("MenuClose")), BarButtonItem::Style::Plain, [weakSelf](BarButtonItem&) {
            if (const auto self = weakSelf.lock())
              static_cast<SBVocalyneEditVolumeController&>(*self).didPressCancelInputButton();
          }));
    } else {
      bar.setRightBarButtonItem(rightParentButton_);
      bar.setLeftBarButtonItem(leftParentButton_);
    }
  }
  if (!show) {
    // The fade may finish after the panel has released the overlay, so the completion holds it
    // weakly and then has nothing to remove.
    std::weak_ptr<View> weakOverlay = soundInputView_;
    View::animate(
        customValuesOverlayFade, [&overlay] { overlay.setAlpha(0); },
        [weakOverlay](bool) {
          if (const auto shown = weakOverlay.lock()) shown->removeFromSuperview();
        });
    return;
  }
  // The overlay becomes a sibling above the volume view and fills their common parent, so it also
  // covers the open table.
  View* host = volumeView().superview();
  if (!host) return;
  overlay.setAlpha(0);
  overlay.setFrame(host->bounds());
  overlay.setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  host->addSubview(soundInputView_);
  // Settles the layout before the animation starts, so that only the alpha is animated and not the
  // overlay's position.
  host->layoutIfNeeded();
  View::animate(customValuesOverlayFade, [&overlay] { overlay.setAlpha(1); });
  // Comes last, when the overlay is in the view tree, since a field outside it cannot take the
  // focus.
  overlay.inputTextField().becomeFirstResponder();
}

// Serves two kinds of field. The overlay's input may edit; a row's field is refused, and its
// value, range, title and tag are copied to the overlay instead.
bool SBVocalyneEditVolumeController::textFieldShouldBeginEditing(TextField& field) {
  // Clears the mark of an earlier cancel. Left set, it would make textFieldShouldEndEditing close
  // the overlay without checking the entry.
  didCancelInput_ = false;
  TextField& input = soundInputView().inputTextField();
  if (&field == &input) return true;

  // The row's own field never edits: it opens the overlay for its value.
  QString text = field.text();
  if (currentSoundUIAdjustMode_ == equalizerSoundPage) {
    if (field.tag() == customValuesMasterGainTag) {
      inputSoundValue_ = SBSoundValue::EQMasterGain;
      const auto clip = selectedClip();
      // Taken from the clip, not from the row's text, and formatted with two decimals; 0 without a
      // clip.
      text = sbSoundValueText(clip ? clip->audioEQ().value(customValuesMasterGainKey).toDouble() : 0, 2);
    } else {
      auto* row = dynamic_cast<SBVocalyneSoundEqualizerCustomCell*>(
          volumeView().volumeEqualizerTableView().cellForRow({1, int(field.tag())}));
      // The three fields of a band share its tag, so they are told apart by address. If the row is
      // not found, the value falls to the band gain.
      inputSoundValue_ = row && &field == &row->frequencyTextField() ? SBSoundValue::BandFrequency
                         : row && &field == &row->widthTextField()   ? SBSoundValue::BandQ
                                                                     : SBSoundValue::BandGain;
    }
  } else {
    inputSoundValue_ = SBVocalyneSoundValueValidator::processorValueForRow(field.tag());
  }
  const SBSoundValueRange range = SBVocalyneSoundValueValidator::typedRange(inputSoundValue_, processorModeType_);
  // The dynamics values too are read from the clip, so the overlay starts from the stored number
  // and not from the text in the row.
  if (currentSoundUIAdjustMode_ != equalizerSoundPage)
    text = sbSoundValueText(storedProcessorValue(inputSoundValue_), range.decimals);
  // Must be set before the input takes text, because textFieldShouldChangeCharacters uses it to
  // decide on a minus sign.
  canInputNegativeValue_ = range.allowsNegative;
  soundInputView().titleLabel().setText(range.title);
  input.setText(text);
  // Carries the row along: acceptTypedValue and reloadEditedRow get only the overlay's field and
  // find the edited row by this tag.
  input.setTag(field.tag());
  showSoundInputView(true);
  return false;
}

bool SBVocalyneEditVolumeController::textFieldShouldChangeCharacters(TextField& field, int position, int length,
                                                                     const QString& replacement) {
  // Filters single edits while typing. The range is not checked until Done, because a number is
  // often out of range while half typed.
  return SBVocalyneSoundValueValidator::acceptsReplacement(field.text(), position, length, replacement,
                                                           canInputNegativeValue_);
}

bool SBVocalyneEditVolumeController::validValueString(const QString& text, SBSoundValue value) const {
  return SBVocalyneSoundValueValidator::isValid(text, value, processorModeType_);
}

bool SBVocalyneEditVolumeController::textFieldShouldReturn(TextField& field) {
  // The entry is stored first; giving up the focus then runs textFieldShouldEndEditing, which
  // closes the overlay. When it is refused the focus stays, so the overlay remains open for a
  // correction.
  if (!acceptTypedValue(field)) return false;
  field.resignFirstResponder();
  return true;
}

// Stores a valid entry, moves the row's slider and updates the live sound; an
// entry out of range is replaced by its bound and waits for Done again, and a
// text that is no number stays as typed. Neither stores anything.
bool SBVocalyneEditVolumeController::acceptTypedValue(TextField& field) {
  if (!validValueString(field.text(), inputSoundValue_)) {
    if (const auto bound =
            SBVocalyneSoundValueValidator::boundTextFor(field.text(), inputSoundValue_, processorModeType_))
      field.setText(*bound);
    return false;
  }
  // Depends on the check above: only a text that passed as valid is expected to give a number
  // here.
  const double number = *SBVocalyneSoundValueValidator::numberFromText(field.text());
  TableView& table = volumeView().volumeEqualizerTableView();
  if (currentSoundUIAdjustMode_ != equalizerSoundPage) {
    // The clip is written before the preview is updated, because the settings sent are read back
    // from it.
    storeProcessorValue(inputSoundValue_, number);
    sendProcessorToPreview(storedProcessorSettings());
    if (auto* row = dynamic_cast<SBVocalyneSoundProcessorCustomCell*>(table.cellForRow({0, int(field.tag())})))
      row->processorSlider().setValue(number);
    return true;
  }
  const QVariantMap equaliser = equaliserWithValue(inputSoundValue_, field.tag(), number);
  if (const auto clip = selectedClip()) clip->setAudioEQ(equaliser);
  sendEQToPreview(equaliser);
  if (auto* row = dynamic_cast<SBVocalyneSoundEqualizerCustomCell*>(table.cellForRow({1, int(field.tag())}))) {
    if (inputSoundValue_ == SBSoundValue::BandFrequency) {
      // The inverse of the step in didChangeEQValue: 640 Hz is 32 times 20 Hz, so the slider goes
      // to log2(32) = 5. Setting the plain frequency would push it far past its octave scale.
      row->frequencySlider().setValue(std::log2(number / customValuesLowestFrequency));
    } else {
      (inputSoundValue_ == SBSoundValue::BandQ ? row->qwidthSlider() : row->gainSlider()).setValue(number);
    }
  }
  return true;
}

bool SBVocalyneEditVolumeController::textFieldShouldEndEditing(TextField& field) {
  // Checked before the text: after a cancel the entry may be invalid, and the overlay must still
  // close, with nothing stored.
  if (didCancelInput_) {
    showSoundInputView(false);
    return true;
  }
  // Refusing keeps the focus in the input, so an invalid entry cannot be left other than by
  // correcting or cancelling it.
  if (!validValueString(field.text(), inputSoundValue_)) return false;
  showSoundInputView(false);
  // Redraws the row from the clip, so its text and slider show the stored value.
  reloadEditedRow(field.tag());
  return true;
}

void SBVocalyneEditVolumeController::reloadEditedRow(qint64 tag) {
  TableView& table = volumeView().volumeEqualizerTableView();
  // In the dynamics form the tag is the row itself, in the only section.
  if (currentSoundUIAdjustMode_ != equalizerSoundPage) return table.reloadRows({{0, int(tag)}});
  // The master gain's tag is no row number and is mapped to the single row of section 0; the other
  // tags are band rows in section 1.
  table.reloadRows({tag == customValuesMasterGainTag ? IndexPath{0, 0} : IndexPath{1, int(tag)}});
}

void SBVocalyneEditVolumeController::didPressCancelInputButton() {
  // Must be set before the focus is given up, since that leads into textFieldShouldEndEditing,
  // which would otherwise check the text and could refuse to close.
  didCancelInput_ = true;
  TextField& input = soundInputView().inputTextField();
  // While editing, the end of editing closes the overlay, so it is not closed here as well.
  // Without the focus no such call comes, and it has to be closed directly.
  if (input.isEditing()) {
    input.resignFirstResponder();
  } else {
    showSoundInputView(false);
  }
}
