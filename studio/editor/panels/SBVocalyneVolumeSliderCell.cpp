/*
 * Builds a table row with a caption and an edit button on the upper line, a slider below them and
 * a thin divider at the bottom. The constructor sets the fixed look and a starting range; the
 * caption's text, the row's own range and the button's visibility are left to the code that fills
 * the row, which reaches the parts through the accessors.
 */
#include "studio/editor/panels/SBVocalyneVolumeSliderCell.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double volumeSliderCellMargin = 16;
constexpr double volumeSliderCellEditWidth = 60;
}  // namespace

SBVocalyneVolumeSliderCell::SBVocalyneVolumeSliderCell(const QString& identifier)
    : TableViewCell(Style::Default, identifier),
      controlSlider_(std::make_shared<Slider>()),
      lineDivider_(std::make_shared<View>()),
      sliderTypeLabel_(std::make_shared<Label>()),
      customEditButton_(std::make_shared<Button>()) {
  for (const std::shared_ptr<View>& part :
       std::initializer_list<std::shared_ptr<View>>{sliderTypeLabel_, controlSlider_, customEditButton_, lineDivider_})
    contentView().addSubview(part);
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  setSelectionStyle(SelectionStyle::None);
  setIsAccessibilityElement(false);

  controlSlider_->setMinimumTrackTintColor(sbAppControlBackgroundColor());
  controlSlider_->setMaximumTrackTintColor(sbAppControlBackgroundColor());
  // The range is set before the value, so 0 already lies inside it, at the middle of the track.
  controlSlider_->setMinimumValue(-1);
  controlSlider_->setMaximumValue(1);
  controlSlider_->setValue(0);
  controlSlider_->setMinimumTrackImage(sbBundleImage(QStringLiteral("SliderMinGray")), 2);
  controlSlider_->setMaximumTrackImage(sbBundleImage(QStringLiteral("SliderMax")), 2);
  controlSlider_->setThumbImage(sbBundleImage(QStringLiteral("BalanceThumb")));

  lineDivider_->setBackgroundColor(sbAppMediumTextColor());
  sliderTypeLabel_->setFont(sbAppMediumFontWithSize(12));
  sliderTypeLabel_->setTextColor(sbAppMediumTextColor());
  sliderTypeLabel_->setIsAccessibilityElement(false);

  // Rows start without the button. Nothing in this class hides it again, so once shown it stays
  // shown when the cell is reused, until the code that fills the row changes it.
  customEditButton_->setHidden(true);
  customEditButton_->setBackgroundColor(Qt::transparent);
  customEditButton_->layer().setCornerRadius(4);
  customEditButton_->titleLabel().setFont(sbAppMediumFontWithSize(14));
  customEditButton_->titleLabel().setTextAlignment(TextAlignment::Right);
  customEditButton_->setTitle(localizedString(QStringLiteral("Edit")));
}

void SBVocalyneVolumeSliderCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF content = contentView().bounds();
  const double width = content.width() - 2 * volumeSliderCellMargin;
  // The button's 60 points are kept free even while it is hidden. A content width of 320 gives a
  // width of 288 and a caption of 228, which ends at 244, just where the button starts.
  sliderTypeLabel_->setFrame({volumeSliderCellMargin, 6, width - volumeSliderCellEditWidth, 20});
  customEditButton_->setFrame(
      {content.right() - volumeSliderCellMargin - volumeSliderCellEditWidth, 4, volumeSliderCellEditWidth, 24});
  // The slider begins under the caption line and leaves 6 points free at the bottom: a row of 64
  // points gives it 32, and one of 32 or less gives it no height.
  controlSlider_->setFrame({volumeSliderCellMargin, 26, width, qMax(0.0, content.height() - 32)});
  lineDivider_->setFrame({volumeSliderCellMargin, content.height() - 1, width, 1});
}
