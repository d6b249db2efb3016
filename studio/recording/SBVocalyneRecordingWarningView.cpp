/*
 * Shows a bordered white panel with a warning icon beside a wrapping text. The constructor only
 * adds the two parts; awakeFromNib gives them their content and style. calculateHeightForWarning
 * measures the text and adjusts the constraints that were handed in, and layoutSubviews places
 * icon and text in the resulting bounds. Measuring and layout share the padding, so they must
 * change together.
 */
#include "studio/recording/SBVocalyneRecordingWarningView.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/layout/LayoutConstraint.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/recording/SBCameraPanelStyle.h"

#include <algorithm>

namespace {
constexpr double narrowScreenSide = 320;
constexpr double narrowWidth = 240;
constexpr double padding = 16;
constexpr double recordingWarningViewImageSide = 24;

QString warningText() {
  return platform::foundation::Localization::localizedString(
      QStringLiteral("No headphones detected, speaker output disabled while recording"));
}
}  // namespace

SBVocalyneRecordingWarningView::SBVocalyneRecordingWarningView(const QRectF& frame)
    : View(frame),
      warningImageView_(std::make_shared<platform::ui::ImageView>()),
      warningLabel_(std::make_shared<platform::ui::Label>()) {
  addSubview(warningImageView_);
  addSubview(warningLabel_);
}

void SBVocalyneRecordingWarningView::awakeFromNib() {
  setIsAccessibilityElement(true);
  setAccessibilityLabel(warningText());
  layer().setCornerRadius(4);
  layer().setBorderWidth(1);
  layer().setBorderColor(Qt::white);
  // The panel lies over the dark camera picture: its black text needs a light ground.
  setBackgroundColor(Qt::white);
  warningImageView_->setImage(sbBundleImage(QStringLiteral("AudioWarning")));
  warningLabel_->setFont(sbAppMediumFontWithSize(12));
  warningLabel_->setTextColor(Qt::black);
  warningLabel_->setText(warningText());
  warningLabel_->setNumberOfLines(0);
  // The panel already speaks this text, so the label stays out of accessibility to avoid a second
  // reading.
  warningLabel_->setIsAccessibilityElement(false);
}

void SBVocalyneRecordingWarningView::calculateHeightForWarning() {
  const QSizeF screen = QXDevice::mainScreen().bounds;
  // Taking the shorter side gives the same answer in portrait and landscape.
  const bool narrow = std::min(screen.width(), screen.height()) == narrowScreenSide;
  // The font must match the label's in awakeFromNib, or the height is measured for other text.
  const platform::ui::AttributedString text(warningText(), sbAppMediumFontWithSize(12), Qt::black);
  // In a 240-wide panel the label gets 240 - 40 - 8 = 192 points; measuring at 180 leaves some
  // slack.
  const double height = sbCameraPanelTextHeight(text, narrow ? QSizeF(180, 180) : QSizeF(210, 180));
  // The padding is the 8 points above and below the label: a text 30 high makes a panel of 46.
  if (heightConstraint_) heightConstraint_->setConstant(height + padding);
  if (narrow && widthConstraint_) widthConstraint_->setConstant(narrowWidth);
}

void SBVocalyneRecordingWarningView::layoutSubviews() {
  const QRectF area = bounds();
  warningImageView_->setFrame({padding / 2, (area.height() - recordingWarningViewImageSide) / 2,
                               recordingWarningViewImageSide, recordingWarningViewImageSide});
  // QRectF's right edge is x plus width: 8 + 24 = 32, so the text starts at 40.
  const double left = warningImageView_->frame().right() + padding / 2;
  warningLabel_->setFrame({left, padding / 2, area.width() - left - padding / 2, area.height() - padding});
}
