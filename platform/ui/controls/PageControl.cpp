/*
 * Draws one dot per page and turns a finished touch into a page change. touchesEnded asks pageAt
 * for a target, which measures against the same dotCentre positions that draw uses, so hits and
 * dots agree. Both setters keep the current page within the page count.
 */
#include "platform/ui/controls/PageControl.h"

#include <QPainter>

namespace platform::ui {

namespace {
constexpr double dotSize = 7;
constexpr double dotSpacing = 9;
}  // namespace

PageControl::PageControl(const QRectF& frame) : Control(frame) { setIsAccessibilityElement(true); }

void PageControl::setNumberOfPages(int pages) {
  pages_ = qMax(0, pages);
  // Fewer pages may leave the current one out of range; this clamps it and renews the
  // accessibility value, which holds the count.
  setCurrentPage(current_);
}

void PageControl::setCurrentPage(int page) {
  current_ = qBound(0, page, qMax(0, pages_ - 1));
  setAccessibilityValue(QStringLiteral("%1 of %2").arg(current_ + 1).arg(pages_));
}

// With 3 pages the row is 39 wide, so the centres lie 16 left of the middle, on it and 16 right.
double PageControl::dotCentre(int page) const {
  const double width = pages_ * dotSize + (pages_ - 1) * dotSpacing;
  return bounds().center().x() - width / 2 + dotSize / 2 + page * (dotSize + dotSpacing);
}

int PageControl::pageAt(double x) const {
  // Each dot owns the width of its step, so a click between two dots goes to the nearer one.
  for (int page = 0; page < pages_; ++page) {
    if (qAbs(x - dotCentre(page)) <= (dotSize + dotSpacing) / 2) return page;
  }
  // May give -1 or pages_ at the ends; touchesEnded drops those.
  return x < dotCentre(current_) ? current_ - 1 : current_ + 1;
}

void PageControl::touchesEnded(const Touch& touch) {
  if (isEnabled() && bounds().contains(touch.locationIn(*this))) {
    const int page = pageAt(touch.locationIn(*this).x());
    if (page >= 0 && page < pages_ && page != current_) {
      setCurrentPage(page);
      sendActions(ValueChanged);
    }
  }
  Control::touchesEnded(touch);
}

void PageControl::draw(QPainter& painter) const {
  if (pages_ == 0 || (hidesForSinglePage_ && pages_ == 1)) return;
  painter.setPen(Qt::NoPen);
  for (int page = 0; page < pages_; ++page) {
    painter.setBrush(page == current_ ? currentTint_ : tint_);
    painter.drawEllipse(QPointF(dotCentre(page), bounds().center().y()), dotSize / 2, dotSize / 2);
  }
}

}  // namespace platform::ui
