/*
 * Shows the progress of a share as a ring with a percentage and a cancel button, under a title.
 * The ring view owns the button, the percentage label and the animation state, and the panel
 * styles them and passes calls on to them. Progress can be shown as a number through setProgress
 * or as an animation between startAnimating and stopAnimating. What the cancel button does is left
 * to whoever holds the panel.
 */
#include "studio/shareoptions/SBShareOptionProgressPanel.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ShapeLayer.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneProgressView.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double titleHeight = 40;
}  // namespace

SBShareOptionProgressPanel::SBShareOptionProgressPanel(const QRectF& frame)
    : titleLabel_(std::make_shared<Label>()), ring_(std::make_shared<SBVocalyneProgressView>()) {
  setFrame(frame);
  layer().setCornerRadius(12);
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  setAccessibilityViewIsModal(true);

  ring_->setBackgroundColor(Qt::transparent);
  ring_->progressRing().setStrokeColor(sbAppBlueColor());
  ring_->imageView().setImage(sbBundleImage(QStringLiteral("NewProject")));
  ring_->imageView().setAlpha(0.2);
  ring_->imageView().setContentMode(ContentMode::Center);
  ring_->progressLabel().setFont(sbAppBoldFontWithSize(16));
  ring_->progressLabel().setTextColor(sbAppLightTextColor());
  ring_->progressLabel().setAccessibilityTraits(AccessibilityTraitUpdatesFrequently);
  Button& cancel = ring_->cancelButton();
  // The button starts out visible; a user of the panel that allows no cancelling has to hide it.
  cancel.setHidden(false);
  cancel.setTitle(localizedString(QStringLiteral("Cancel")));
  cancel.setTitleColor(sbAppLightTextColor());
  cancel.setTitleColor(sbAppMediumTextColor(), StateHighlighted);
  cancel.titleLabel().setFont(sbAppMediumFontWithSize(16));
  cancel.setAccessibilityLabel(localizedString(QStringLiteral("Cancel")));

  titleLabel_->setFont(sbAppRegularFontWithSize(14));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setTextColor(sbAppMediumTextColor());
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setAdjustsFontSizeToFitWidth(true);
  // At the font size of 14 this lets a long title shrink to 8 points and no further.
  titleLabel_->setMinimumScaleFactor(4.0 / 7.0);
  titleLabel_->setIsAccessibilityElement(false);
  addSubview(ring_);
  // Added after the ring so that the title lies over it where their frames overlap.
  addSubview(titleLabel_);
}

Button& SBShareOptionProgressPanel::cancelButton() { return ring_->cancelButton(); }

Label& SBShareOptionProgressPanel::progressLabel() { return ring_->progressLabel(); }

void SBShareOptionProgressPanel::setProgress(double progress) {
  ring_->setProgress(progress);
  // The percentage is cut, not rounded: 0.426 reads "42%" and 0.999 reads "99%", so "100%" does
  // not appear before the progress reaches 1.
  ring_->setProgressText(QStringLiteral("%1%").arg(int(progress * 100)));
}

void SBShareOptionProgressPanel::startAnimating() {
  // A repeated start returns early, so it neither clears the text again nor restarts a running
  // animation.
  if (ring_->isAnimating()) return;
  ring_->setProgressText({});
  ring_->startAnimating();
}

void SBShareOptionProgressPanel::stopAnimating() {
  if (!ring_->isAnimating()) return;
  // The text stays blank after the animation until the next setProgress writes a percentage.
  ring_->setProgressText({});
  ring_->stopAnimating();
}

bool SBShareOptionProgressPanel::isAnimating() const { return ring_->isAnimating(); }

void SBShareOptionProgressPanel::layoutSubviews() {
  SBShareOptionProgressView::layoutSubviews();
  const QRectF area = bounds();
  titleLabel_->setFrame({area.left() + 12, area.top() + 6, area.width() - 24, titleHeight});
  // The ring takes what is left under the title: in a panel 172 high it starts at 40 and is 132
  // high. The title's frame runs from 6 to 46, so the two share six points.
  ring_->setFrame({area.left(), area.top() + titleHeight, area.width(), area.height() - titleHeight});
}
