/*
 * Lays out an icon over two centred lines of text at fixed heights; the owner fills in the
 * contents through the accessors.
 */
#include "SonbrixKit/root/SBSettingsVersionView.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {
constexpr double iconSide = 60;
}

SBSettingsVersionView::SBSettingsVersionView(const QRectF& frame)
    : View(frame),
      appIconImage_(std::make_shared<platform::ui::ImageView>()),
      appNameLabel_(std::make_shared<platform::ui::Label>()),
      appVersionLabel_(std::make_shared<platform::ui::Label>()) {
  setBackgroundColor(sbFeedLightBackgroundColor());
  appNameLabel_->setTextColor(sbFeedDarkTextColor());
  appNameLabel_->setFont(boldSBFeedFontWithSize(18));
  appVersionLabel_->setTextColor(sbFeedDarkTextColor());
  appVersionLabel_->setFont(regularSBFeedFontWithSize(14));
  appVersionLabel_->setAdjustsFontSizeToFitWidth(true);
  // The version line may shrink from 14 points to 8, since 14 × 4/7 = 8.
  appVersionLabel_->setMinimumScaleFactor(4.0 / 7.0);
  for (const auto& label : {appNameLabel_, appVersionLabel_}) {
    label->setTextAlignment(platform::ui::TextAlignment::Center);
  }
  // Without clipping, the picture would cover the rounded corners of its layer.
  appIconImage_->setClipsToBounds(true);
  appIconImage_->layer().setCornerRadius(8);
  addSubview(appIconImage_);
  addSubview(appNameLabel_);
  addSubview(appVersionLabel_);
}

void SBSettingsVersionView::layoutSubviews() {
  const double width = bounds().width();
  // At width 320 the icon starts at x = 130. It ends at y = 76, the name runs from 84 to 108 and
  // the version from 110 to 130, so the owner's frame must be at least that tall.
  appIconImage_->setFrame({(width - iconSide) / 2, 16, iconSide, iconSide});
  appNameLabel_->setFrame({16, 84, width - 32, 24});
  appVersionLabel_->setFrame({16, 110, width - 32, 20});
}
