/*
 * Shows one equaliser band as a table row and sizes that row to the values its type uses. A small
 * lookup by type gives the title, the visible values and the row height; the height query and the
 * filling of a row both read it, so the two agree. The constructor builds three alike groups of
 * caption, field and slider. Filling a row hides the groups not in use, writes the values and then
 * forces a layout, which closes the gaps hidden groups would leave. Edits are not handled here:
 * the controls are exposed through accessors and carry the row as their tag.
 */
#include "studio/editor/panels/SBVocalyneSoundEqualizerCustomCell.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/editor/panels/SBVocalyneSoundValueText.h"

#include <cmath>

using namespace platform::ui;
using platform::foundation::Localization::localizedString;

namespace {

const QString bandTypeKey = QStringLiteral("type");
const QString bandFrequencyKey = QStringLiteral("frequency");
const QString bandGainKey = QStringLiteral("gain");
const QString bandQKey = QStringLiteral("q");

// What a band type shows and the height that goes with it. The title line takes 38 and each
// visible value 58, so one value ends at 96, two at 154 and three at 212; the heights 142, 198 and
// 256 leave 44 to 46 below that. Showing or hiding a value for a type means changing its height
// too.
struct SBEqualizerBandLook {
  const char* title;
  bool showsQ;
  bool showsGain;
  double rowHeight;
};

// A type that cannot be converted to a number reads as 0, like a missing one. Negative types and
// those above 3 reach the default branch. The titles double as keys for the localised texts.
SBEqualizerBandLook equalizerBandLook(const QVariantMap& band) {
  switch (band.value(bandTypeKey, 0).toInt()) {
    case 0:
      return {"High Pass", false, false, 142};
    case 1:
      return {"Low Shelf", false, true, 198};
    case 2:
      return {"Parametric Bell", true, true, 256};
    case 3:
      return {"High Shelf", false, true, 198};
    default:
      return {"Low Pass", false, false, 142};
  }
}

constexpr double equalizerCellMargin = 15;
constexpr double equalizerCellTitleHeight = 30;
constexpr double equalizerCellFieldWidth = 90;
constexpr double equalizerCellRowHeight = 28;
// One value: caption and field on a line, the slider on the next.
constexpr double equalizerCellValueHeight = 2 * equalizerCellRowHeight + 2;

}  // namespace

SBVocalyneSoundEqualizerCustomCell::SBVocalyneSoundEqualizerCustomCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      titleLabel_(std::make_shared<Label>()),
      eqTypeButton_(std::make_shared<Button>()),
      lineDivder_(std::make_shared<View>()) {
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  contentView().setBackgroundColor(sbAppDarkControlBackgroundColor());
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(false);
  lineDivder_->setBackgroundColor(sbAppMediumTextColor());
  titleLabel_->setBackgroundColor(Qt::transparent);
  titleLabel_->setTextColor(sbAppMediumTextColor());
  titleLabel_->setFont(sbAppMediumFontWithSize(12));
  eqTypeButton_->titleLabel().setFont(sbAppMediumFontWithSize(14));
  eqTypeButton_->setTitleColor(Qt::white);
  eqTypeButton_->layer().setCornerRadius(4);
  // This title only lasts until showBand sets the one for the band's type.
  eqTypeButton_->setTitle(localizedString(QStringLiteral("Parametric Bell")));
  eqTypeButton_->setAccessibilityTraits(AccessibilityTraitStaticText);
  eqTypeButton_->setBackgroundColor(Qt::black);
  // A band's type is shown, not changed, in this form.
  eqTypeButton_->setUserInteractionEnabled(false);
  contentView().addSubview(titleLabel_);
  contentView().addSubview(eqTypeButton_);
  contentView().addSubview(lineDivder_);

  const QString frequencyName = localizedString(QStringLiteral("Frequency"));
  const QString qName = localizedString(QStringLiteral("Q-Factor"));
  const QString gainName = localizedString(QStringLiteral("Gain"));
  // The visible caption names the unit; the plain name labels the controls for a screen reader,
  // which gets the unit with the value instead.
  frequency_ = makeValueControls(QStringLiteral("%1 (Hz)").arg(frequencyName), frequencyName, 0, 10, 0);
  width_ = makeValueControls(qName, qName, defaultQ, 20, defaultQ);
  gain_ = makeValueControls(QStringLiteral("%1 (dB)").arg(gainName), gainName, -96, 24, defaultGain);
}

// Builds one group and adds its views to the content view. The range is on the slider's own scale,
// so the frequency's 0 to 10 is not in Hz.
SBVocalyneSoundEqualizerCustomCell::ValueControls SBVocalyneSoundEqualizerCustomCell::makeValueControls(
    const QString& caption, const QString& name, double minimum, double maximum, double value) {
  ValueControls controls{std::make_shared<Label>(), std::make_shared<TextField>(), std::make_shared<Slider>()};
  controls.label->setBackgroundColor(Qt::transparent);
  controls.label->setFont(sbAppMediumFontWithSize(12));
  controls.label->setTextColor(sbAppMediumTextColor());
  // A long translated caption shrinks to fit its frame, from size 12 down to 8 at the smallest (12
  // * 2/3).
  controls.label->setAdjustsFontSizeToFitWidth(true);
  controls.label->setMinimumScaleFactor(2.0 / 3.0);
  controls.label->setIsAccessibilityElement(false);
  controls.label->setText(caption);
  controls.field->setFont(sbAppMediumFontWithSize(14));
  controls.field->setTextColor(Qt::white);
  controls.field->setBackgroundColor(sbAppControlOutlineColor());
  controls.field->setAccessibilityLabel(name);
  controls.slider->setMinimumTrackTintColor(sbAppControlBackgroundColor());
  controls.slider->setMaximumTrackTintColor(sbAppControlBackgroundColor());
  controls.slider->setMinimumTrackImage(sbBundleImage(QStringLiteral("SliderMinGray")), 2);
  controls.slider->setMaximumTrackImage(sbBundleImage(QStringLiteral("SliderMax")), 2);
  controls.slider->setThumbImage(sbBundleImage(QStringLiteral("BalanceThumb")));
  controls.slider->setMinimumValue(minimum);
  controls.slider->setMaximumValue(maximum);
  controls.slider->setValue(value);
  controls.slider->setAccessibilityLabel(name);
  for (const std::shared_ptr<View>& view :
       std::initializer_list<std::shared_ptr<View>>{controls.label, controls.field, controls.slider}) {
    contentView().addSubview(view);
  }
  return controls;
}

double SBVocalyneSoundEqualizerCustomCell::rowHeightForBand(const QVariantMap& band) {
  return equalizerBandLook(band).rowHeight;
}

// The two values are passed apart because frequency shows Hz in the field and octaves on the
// slider. The field's text must be set first: the spoken value is built from it, so that the
// slider is read in the field's unit and not as a bare position.
void SBVocalyneSoundEqualizerCustomCell::showValue(const ValueControls& controls, double fieldValue, double sliderValue,
                                                   const QString& unit) {
  controls.field->setText(sbSoundValueText(fieldValue, 2));
  controls.slider->setValue(sliderValue);
  controls.slider->setAccessibilityValue(sbSoundValueAccessibilityText(controls.field->text(), unit));
  controls.field->setAccessibilityValue(controls.slider->accessibilityValue());
}

// A group must be switched as a whole, because layOutValue looks at the field alone to decide
// whether all three views take up space.
void SBVocalyneSoundEqualizerCustomCell::setValueControlsHidden(const ValueControls& controls, bool hidden) {
  controls.label->setHidden(hidden);
  controls.field->setHidden(hidden);
  controls.slider->setHidden(hidden);
}

void SBVocalyneSoundEqualizerCustomCell::showBand(const QVariantMap& band, qint64 row) {
  // Rows count from 0 and titles from 1, so row 0 is shown as band 1.
  titleLabel_->setText(QStringLiteral("%1 %2:").arg(localizedString(QStringLiteral("Band"))).arg(row + 1));
  // The casts give the braced list one pointer type. Tags are renewed on every fill, on hidden
  // controls too, so a reused cell does not keep the tag of its earlier row.
  for (View* view : {static_cast<View*>(eqTypeButton_.get()), static_cast<View*>(frequency_.slider.get()),
                     static_cast<View*>(width_.slider.get()), static_cast<View*>(gain_.slider.get()),
                     static_cast<View*>(frequency_.field.get()), static_cast<View*>(width_.field.get()),
                     static_cast<View*>(gain_.field.get())}) {
    view->setTag(row);
  }
  const SBEqualizerBandLook look = equalizerBandLook(band);
  eqTypeButton_->setTitle(localizedString(QString::fromLatin1(look.title)));
  setValueControlsHidden(width_, !look.showsQ);
  setValueControlsHidden(gain_, !look.showsGain);

  const double frequency = band.value(bandFrequencyKey).toDouble();
  // Each step of 1 doubles the frequency: 20 Hz gives 0, 40 Hz gives 1, 640 Hz gives 5 and 20480
  // Hz gives 10, the slider's end. Turning a position back into Hz takes 20 * 2^position.
  showValue(frequency_, frequency, std::log2(frequency / 20), localizedString(QStringLiteral("Hertz")));
  // The key is looked for first because a missing value would convert to 0, which for Q lies below
  // the slider's minimum of 0.01. Gain and Q are written even when the type hides them.
  const double gain = band.contains(bandGainKey) ? band.value(bandGainKey).toDouble() : defaultGain;
  showValue(gain_, gain, gain, localizedString(QStringLiteral("Decibels")));
  const double q = band.contains(bandQKey) ? band.value(bandQKey).toDouble() : defaultQ;
  showValue(width_, q, q, localizedString(QStringLiteral("Quality Factor")));
  // The visible groups may have changed while the cell kept its size, so a layout is requested and
  // run at once.
  setNeedsLayout();
  layoutIfNeeded();
}

// Places one group at top and returns where the next one starts; a hidden group returns top
// unchanged. At width 320 the field starts at 215, the caption runs from 15 to 200 and the slider
// from 15 to 305 on the line below.
double SBVocalyneSoundEqualizerCustomCell::layOutValue(const ValueControls& controls, double top, double width) const {
  if (controls.field->isHidden()) return top;
  const double fieldLeft = width - equalizerCellMargin - equalizerCellFieldWidth;
  controls.label->setFrame(
      QRectF(equalizerCellMargin, top, fieldLeft - 2 * equalizerCellMargin, equalizerCellRowHeight));
  controls.field->setFrame(QRectF(fieldLeft, top, equalizerCellFieldWidth, equalizerCellRowHeight));
  controls.slider->setFrame(QRectF(equalizerCellMargin, top + equalizerCellRowHeight + 2,
                                   width - 2 * equalizerCellMargin, equalizerCellRowHeight));
  return top + equalizerCellValueHeight;
}

void SBVocalyneSoundEqualizerCustomCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  titleLabel_->setFrame(QRectF(equalizerCellMargin, 4, area.width() / 2, equalizerCellTitleHeight));
  eqTypeButton_->setFrame(
      QRectF(area.width() / 2, 4, area.width() / 2 - equalizerCellMargin, equalizerCellTitleHeight));
  // The first group starts at 38. For a High Shelf, frequency takes 38 to 96, Q is skipped and
  // gain moves up to 96 to 154.
  double top = 4 + equalizerCellTitleHeight + 4;
  for (const ValueControls* controls : {&frequency_, &width_, &gain_}) top = layOutValue(*controls, top, area.width());
  lineDivder_->setFrame(QRectF(equalizerCellMargin, area.height() - 1, area.width() - 2 * equalizerCellMargin, 1));
}
