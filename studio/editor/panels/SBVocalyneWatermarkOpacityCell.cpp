/*
 * Stacks a caption over a slider that has an image at either end. The constructor sets the
 * slider's range and look, but not its current value, which is reached through opacitySlider().
 * Layout works down from the caption: the space left below it gives one centre line, shared by
 * both images and the slider.
 */
#include "studio/editor/panels/SBVocalyneWatermarkOpacityCell.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Slider.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double watermarkOpacityCellMargin = 15;
constexpr double watermarkOpacityCellLabelHeight = 24;
constexpr double watermarkOpacityCellMarkSide = 24;
}  // namespace

SBVocalyneWatermarkOpacityCell::SBVocalyneWatermarkOpacityCell(Style style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier),
      opacityLabel_(std::make_shared<Label>()),
      opacitySlider_(std::make_shared<Slider>()),
      minimumValueImageView_(std::make_shared<ImageView>(sbBundleImage(QStringLiteral("WatermarkOpacityMin")))),
      maximumValueImageView_(std::make_shared<ImageView>(sbBundleImage(QStringLiteral("WatermarkOpacityMax")))) {
  setSelectionStyle(SelectionStyle::None);
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  setIsAccessibilityElement(false);
  const QString title = localizedString(QStringLiteral("Opacity:"));
  opacityLabel_->setText(title);
  opacityLabel_->setTextColor(sbAppMediumTextColor());
  opacityLabel_->setFont(sbAppMediumFontWithSize(14));
  opacityLabel_->setIsAccessibilityElement(false);
  // The slider reports changes while it is being dragged, not just on release.
  opacitySlider_->setContinuous(true);
  // The range stops at 0.2, so the slider can't reach full transparency.
  opacitySlider_->setMinimumValue(minimumOpacity);
  opacitySlider_->setMaximumValue(maximumOpacity);
  opacitySlider_->setMinimumTrackTintColor(sbAppRedColor());
  // The visible caption is hidden from accessibility, so the slider needs the same words as its
  // own label.
  opacitySlider_->setAccessibilityLabel(title);
  minimumValueImageView_->setContentMode(ContentMode::ScaleAspectFit);
  maximumValueImageView_->setContentMode(ContentMode::ScaleAspectFit);
  // The list type is spelled out because the entries point to different classes and no common type
  // would be deduced.
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{opacityLabel_, minimumValueImageView_,
                                                                       opacitySlider_, maximumValueImageView_}) {
    contentView().addSubview(view);
  }
}

void SBVocalyneWatermarkOpacityCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF area = contentView().bounds();
  const double margin = watermarkOpacityCellMargin;
  const double side = watermarkOpacityCellMarkSide;
  opacityLabel_->setFrame({margin, 4, area.width() - 2 * margin, watermarkOpacityCellLabelHeight});
  // With a height of 72, top is 28 and centreY is 28 + 44 / 2 = 50, so the images start at 38 and
  // the slider, 30 high, at 35.
  const double top = 4 + watermarkOpacityCellLabelHeight;
  const double centreY = top + (area.height() - top) / 2;
  minimumValueImageView_->setFrame({margin, centreY - side / 2, side, side});
  maximumValueImageView_->setFrame({area.width() - margin - side, centreY - side / 2, side, side});
  // The same distance is kept free at both ends: 15 + 24 + 8 = 47, which leaves 320 - 94 = 226 in
  // a row 320 wide. Below 94 the width is held at 0.
  const double sliderLeft = margin + side + 8;
  opacitySlider_->setFrame({sliderLeft, centreY - 15, qMax(0.0, area.width() - 2 * sliderLeft), 30});
}
