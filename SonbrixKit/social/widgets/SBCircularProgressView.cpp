/*
 * Draws a progress ring from two stacked shape layers and can turn the front one into a spinner.
 * setProgress stores the value as well as drawing it, because the spinner borrows the same arc and
 * stopAnimating has to restore it. The presence of spinTimer_ is the running state that starting,
 * stopping and isAnimating rely on.
 */
#include "SonbrixKit/social/widgets/SBCircularProgressView.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ShapeLayer.h"

#include <QPainterPath>

#include <cmath>

namespace {
constexpr double lineWidth = 3;
constexpr double spinTickSeconds = 1.0 / 60;
}  // namespace

SBCircularProgressView::SBCircularProgressView(const QRectF& frame)
    : View(frame),
      circleLayer_(std::make_shared<platform::ui::ShapeLayer>()),
      backCircleLayer_(std::make_shared<platform::ui::ShapeLayer>()) {
  setBackgroundColor(Qt::transparent);
  circleLayer_->setLineWidth(lineWidth);
  circleLayer_->setStrokeColor(sbFeedRedColor());
  circleLayer_->setFillColor(Qt::transparent);
  circleLayer_->setStrokeEnd(0);
  backCircleLayer_->setLineWidth(lineWidth);
  backCircleLayer_->setStrokeColor(QColor(92, 92, 92));
  backCircleLayer_->setFillColor(QColor(19, 19, 19));
  // The disc goes in first so that the arc is drawn over it.
  layer().addSublayer(backCircleLayer_);
  layer().addSublayer(circleLayer_);
}

void SBCircularProgressView::setProgressLabel(std::weak_ptr<platform::ui::Label> label) {
  progressLabel_ = std::move(label);
  const auto shown = progressLabel_.lock();
  if (!shown) return;
  shown->setFont(mediumSBFeedFontWithSize(12));
  shown->setTextColor(Qt::white);
  shown->setTextAlignment(platform::ui::TextAlignment::Center);
  if (shown->superview() == this) bringSubviewToFront(*shown);
}

void SBCircularProgressView::layoutSubviews() {
  View::layoutSubviews();
  // The 3-point stroke reaches 1.5 points either side of its path, so an inset of 2 keeps it
  // inside the bounds.
  const QRectF ring = bounds().adjusted(2, 2, -2, -2);
  QPainterPath oval;
  oval.addEllipse(QRectF(QPointF(), ring.size()));
  for (platform::ui::ShapeLayer* shape : {circleLayer_.get(), backCircleLayer_.get()}) {
    shape->setFrame(ring);
    shape->setPath(oval);
  }
}

void SBCircularProgressView::setProgress(double progress) {
  circleLayer_->setStrokeEnd(progress);
  progress_ = progress;
  // The label is held weakly, so the arc still updates when no label is set or it has gone.
  if (const auto label = progressLabel_.lock()) {
    label->setText(QStringLiteral("%1%").arg(int(std::floor(progress * 100))));
  }
}

void SBCircularProgressView::startAnimating() {
  // A second start while spinning is ignored, so the phase does not jump and only one timer runs.
  if (spinTimer_) return;
  spinPhase_ = 0;
  updateAnimationForCircle();
}

void SBCircularProgressView::updateAnimationForCircle() {
  spinTimer_ = std::make_unique<SBTimer>();
  // The arc's tail runs from 0 to 0.9 and its head from 0.1 to 1 once per turn.
  spinTimer_->scheduledTimerWithTimeInterval(spinTickSeconds, true, [this] {
    // Each tick advances 1/45 of a turn (1/60 s over 0.75 s), and fmod wraps the phase below 1.
    // The arc keeps a constant tenth of the ring: at phase 0.5 it spans 0.45 to 0.55.
    spinPhase_ = std::fmod(spinPhase_ + spinTickSeconds / spinSeconds, 1.0);
    circleLayer_->setStrokeStart(float(0.9 * spinPhase_));
    circleLayer_->setStrokeEnd(float(0.1 + 0.9 * spinPhase_));
  });
}

void SBCircularProgressView::stopAnimating() {
  if (!spinTimer_) return;
  spinTimer_->invalidate();
  spinTimer_.reset();
  circleLayer_->setStrokeStart(0);
  circleLayer_->setStrokeEnd(progress_);
}
