/*
 * Draws the progress overlay and drives its ring. The same progress ring serves two modes:
 * setProgress() sets its stroke end to a value, while startAnimating() runs a repeating timer that
 * moves a short arc through advanceSpin() until stopAnimating(). Layout places the subviews from
 * the top and bottom edges and then fits both rings around the image.
 */
#include "studio/common/SBVocalyneProgressView.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ShapeLayer.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

#include <QPainterPath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double ringLineWidth = 3;
// The ring's square is 64 + 2 * 2 = 68 on a side. Half of the 3-wide stroke falls inside the path,
// so it stays 0.5 clear of the image's square.
constexpr double ringOutset = 2;
constexpr double progressViewImageSide = 64;
constexpr double progressViewLabelHeight = 20;
// Steps of the spinning arc per second.
constexpr double spinFrameRate = 60;
}  // namespace

SBVocalyneProgressView::SBVocalyneProgressView(const QRectF& frame)
    : imageView_(std::make_shared<ImageView>()),
      progressLabel_(std::make_shared<Label>()),
      cancelButton_(std::make_shared<Button>()),
      trackRing_(std::make_shared<ShapeLayer>()),
      progressRing_(std::make_shared<ShapeLayer>()) {
  setFrame(frame);
  layer().setCornerRadius(12);
  setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.85));
  setIsAccessibilityElement(true);
  setAccessibilityViewIsModal(true);
  setAccessibilityLabel(localizedString(QStringLiteral("Loading")));
  setAccessibilityTraits(AccessibilityTraitUpdatesFrequently);
  for (const auto& ring : {trackRing_, progressRing_}) {
    ring->setLineWidth(ringLineWidth);
    ring->setFillColor(Qt::transparent);
  }
  progressRing_->setStrokeColor(sbAppRedColor());
  trackRing_->setStrokeColor(sbAppMediumTextColor());
  progressLabel_->setFont(sbAppRegularFontWithSize(12));
  progressLabel_->setAdjustsFontSizeToFitWidth(true);
  // Long text shrinks from 12 points to 8 at the smallest.
  progressLabel_->setMinimumScaleFactor(2.0 / 3.0);
  progressLabel_->setTextColor(sbAppLightTextColor());
  progressLabel_->setTextAlignment(TextAlignment::Center);
  progressLabel_->setIsAccessibilityElement(false);
  cancelButton_->setHidden(true);
  addSubview(imageView_);
  addSubview(progressLabel_);
  addSubview(cancelButton_);
  // The track goes in first so that the progress ring is drawn over it.
  layer().addSublayer(trackRing_);
  layer().addSublayer(progressRing_);
  progressRing_->setStrokeEnd(0);
}

// The timer's closure holds a bare `this`, so the timer must not fire after the view is gone.
SBVocalyneProgressView::~SBVocalyneProgressView() {
  if (spin_) spin_->invalidate();
}

void SBVocalyneProgressView::setProgress(double progress) {
  progressRing_->setStrokeEnd(progress);
  setAccessibilityValue(QStringLiteral("%1 %").arg(int(progress * 100)));
}

// The spoken value is cleared even when the arc already spins, so an old percentage is not read
// out for an open-ended wait.
void SBVocalyneProgressView::startAnimating() {
  if (!isAnimating()) updateAnimationForCircle();
  setAccessibilityValue({});
}

void SBVocalyneProgressView::stopAnimating() {
  if (!isAnimating()) return;
  spin_->invalidate();
  spin_.reset();
}

bool SBVocalyneProgressView::isAnimating() const { return spin_ && spin_->isValid(); }

void SBVocalyneProgressView::setProgressText(const QString& text) { progressLabel_->setText(text); }

// Starts from phase 0 and draws the first position at once, without waiting for the timer's first
// tick.
void SBVocalyneProgressView::updateAnimationForCircle() {
  spinPhase_ = 0;
  advanceSpin();
  spin_ = platform::foundation::Timer::scheduled(1 / spinFrameRate, true, [this] { advanceSpin(); });
}

// Stroke start runs from 0 to 0.9 while stroke end runs from 0.1 to 1.0.
void SBVocalyneProgressView::advanceSpin() {
  progressRing_->setStrokeStart(0.9 * spinPhase_);
  progressRing_->setStrokeEnd(0.1 + 0.9 * spinPhase_);
  // A step is 1 / (0.75 * 60) = 1/45, so a turn takes 45 ticks; at phase 0.5 the arc covers 0.45
  // to 0.55. Subtracting 1, where a reset to 0 would also wrap, keeps any overshoot and an even
  // speed.
  spinPhase_ += 1 / (spinDuration * spinFrameRate);
  if (spinPhase_ >= 1) spinPhase_ -= 1;
}

void SBVocalyneProgressView::layoutSubviews() {
  SBProgressOverlayView::layoutSubviews();
  const QRectF area = bounds();
  // In the default 140 by 140 frame the image starts at x = 70 - 32 = 38 and ends at y = 80, which
  // puts the label at y = 94.
  imageView_->setFrame(
      {area.center().x() - progressViewImageSide / 2, area.top() + 16, progressViewImageSide, progressViewImageSide});
  progressLabel_->setFrame(
      {area.left() + 8, imageView_->frame().bottom() + 14, area.width() - 16, progressViewLabelHeight});
  cancelButton_->setFrame({area.left(), area.bottom() - 30, area.width(), 30});
  const QRectF ringFrame = imageView_->frame().adjusted(-ringOutset, -ringOutset, ringOutset, ringOutset);
  for (const auto& ring : {trackRing_, progressRing_}) {
    ring->setFrame(ringFrame);
    QPainterPath circle;
    circle.addEllipse(ring->bounds());
    ring->setPath(circle);
  }
}
