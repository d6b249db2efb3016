/*
 * Draws a ring of twelve fading spokes that turns one spoke at a time while the view is both
 * animating and in a window. Starting, stopping and changing windows all go through
 * updateTurning(), which makes or drops the repeating timer. The timer only advances step_, from
 * which draw() works out the fade.
 */
#include "platform/ui/views/ActivityIndicatorView.h"

#include "platform/foundation/Timer.h"

#include <QPainter>

#include <cmath>

namespace platform::ui {

namespace {
constexpr int spokes = 12;
constexpr double stepInterval = 1.0 / 12;
}  // namespace

ActivityIndicatorView::ActivityIndicatorView(const QRectF& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView() {
  // The timer's callback holds a bare `this`, so it must not fire once the view is gone.
  if (timer_) timer_->invalidate();
}

void ActivityIndicatorView::startAnimating() {
  setHidden(false);
  animating_ = true;
  updateTurning();
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  updateTurning();
  if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::didMoveToWindow() { updateTurning(); }

void ActivityIndicatorView::updateTurning() {
  const bool turning = animating_ && window() != nullptr;
  // The timer's existence is the record of turning, so a repeated start neither restarts it nor
  // makes a second one.
  if (turning == (timer_ != nullptr)) return;
  if (!turning) {
    timer_->invalidate();
    timer_.reset();
    return;
  }
  timer_ = foundation::Timer::scheduled(stepInterval, true, [this] { step_ = (step_ + 1) % spokes; });
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  if (!isAnimating()) setHidden(hides);
}

void ActivityIndicatorView::draw(QPainter& painter) const {
  const QPointF centre = bounds().center();
  const double radius = qMin(bounds().width(), bounds().height()) / 2;
  for (int i = 0; i < spokes; ++i) {
    QColor spoke = color_;
    // Adding `spokes` keeps the remainder from going negative. With step_ at 3, spoke 2 gets 12/12
    // and spoke 3 gets 1/12, so the brightest spoke is the one just before step_.
    spoke.setAlphaF(float(((i - step_ + spokes) % spokes + 1)) / spokes);
    const double angle = 2 * M_PI * i / spokes;
    const QPointF direction(std::cos(angle), std::sin(angle));
    painter.setPen(QPen(spoke, radius / 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre + direction * radius * 0.45, centre + direction * radius * 0.9);
  }
}

}  // namespace platform::ui
