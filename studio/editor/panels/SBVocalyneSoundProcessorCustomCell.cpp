/*
 * Shows one sound value as a title, a slider and a text field over a thin divider line. The
 * constructor builds and styles the four views once and adds them to the content view. Binding
 * then goes through showValue, which writes the title, limits and labels and hands over to
 * showSliderValue for the text and its spoken form. A drag needs only showSliderValue. The cell
 * keeps no range or value of its own, so the caller passes the range each time.
 */
#include "studio/editor/panels/SBVocalyneSoundProcessorCustomCell.h"

#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/editor/panels/SBVocalyneSoundValueText.h"
#include "studio/editor/panels/SBVocalyneSoundValueValidator.h"

using namespace platform::ui;

namespace {
constexpr double processorCellMargin = 15;
constexpr double processorCellFieldWidth = 90;
constexpr double processorCellLineHeight = 28;
}  // namespace

SBVocalyneSoundProcessorCustomCell::SBVocalyneSoundProcessorCustomCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      titleLabel_(std::make_shared<Label>()),
      processorSlider_(std::make_shared<Slider>()),
      textFieldValue_(std::make_shared<TextField>()),
      lineDivder_(std::make_shared<View>()) {
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  contentView().setBackgroundColor(sbAppDarkControlBackgroundColor());
  setSelectionStyle(SelectionStyle::None);
  lineDivder_->setBackgroundColor(sbAppMediumTextColor());
  titleLabel_->setBackgroundColor(Qt::transparent);
  titleLabel_->setTextColor(sbAppMediumTextColor());
  titleLabel_->setFont(sbAppMediumFontWithSize(12));
  processorSlider_->setMinimumTrackTintColor(sbAppControlBackgroundColor());
  processorSlider_->setMaximumTrackTintColor(sbAppControlBackgroundColor());
  processorSlider_->setMinimumTrackImage(sbBundleImage(QStringLiteral("SliderMinGray")), 2);
  processorSlider_->setMaximumTrackImage(sbBundleImage(QStringLiteral("SliderMax")), 2);
  processorSlider_->setThumbImage(sbBundleImage(QStringLiteral("BalanceThumb")));
  // Placeholder limits until showValue puts in those of the bound value.
  processorSlider_->setMinimumValue(-1);
  processorSlider_->setMaximumValue(1);
  processorSlider_->setValue(0);
  textFieldValue_->setFont(sbAppMediumFontWithSize(14));
  textFieldValue_->setTextColor(Qt::white);
  textFieldValue_->setBackgroundColor(sbAppControlOutlineColor());
  for (const std::shared_ptr<View>& view :
       std::initializer_list<std::shared_ptr<View>>{titleLabel_, processorSlider_, textFieldValue_, lineDivder_}) {
    contentView().addSubview(view);
  }
}

// Fills the whole cell for a row. The limits are set before the value, so that the value meets the
// new range and not the one left by an earlier binding.
void SBVocalyneSoundProcessorCustomCell::showValue(const SBSoundValueRange& range, double value) {
  titleLabel_->setText(range.title);
  processorSlider_->setMinimumValue(range.minimum);
  processorSlider_->setMaximumValue(range.maximum);
  processorSlider_->setValue(value);
  textFieldValue_->setAccessibilityLabel(range.label);
  processorSlider_->setAccessibilityLabel(range.label);
  showSliderValue(range, value);
}

// Leaves the slider's position alone, so it can run while the thumb is being dragged. The field's
// text must be written first, because the spoken value is built from it: -12.5 with one decimal
// and the unit "Decibels" gives "-12.5" and "-12.5,Decibels".
void SBVocalyneSoundProcessorCustomCell::showSliderValue(const SBSoundValueRange& range, double value) {
  textFieldValue_->setText(sbSoundValueText(value, range.decimals));
  processorSlider_->setAccessibilityValue(sbSoundValueAccessibilityText(textFieldValue_->text(), range.unit));
  textFieldValue_->setAccessibilityValue(processorSlider_->accessibilityValue());
}

void SBVocalyneSoundProcessorCustomCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  // The field keeps its width at the right edge and the title takes the rest. At a width of 320
  // the field starts at 215 and the title runs from 15 to 200, which leaves a gap of 15.
  const double fieldLeft = area.width() - processorCellMargin - processorCellFieldWidth;
  titleLabel_->setFrame(QRectF(processorCellMargin, 8, fieldLeft - 2 * processorCellMargin, processorCellLineHeight));
  textFieldValue_->setFrame(QRectF(fieldLeft, 8, processorCellFieldWidth, processorCellLineHeight));
  // The slider's top is 8 + 28 + 12 = 48 and its bottom 76, so a cell lower than 77 would have its
  // divider run through the slider's frame.
  processorSlider_->setFrame(QRectF(processorCellMargin, 8 + processorCellLineHeight + 12,
                                    area.width() - 2 * processorCellMargin, processorCellLineHeight));
  lineDivder_->setFrame(QRectF(processorCellMargin, area.height() - 1, area.width() - 2 * processorCellMargin, 1));
}
