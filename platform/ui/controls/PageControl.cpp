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
  setCurrentPage(current_);
}

void PageControl::setCurrentPage(int page) {
  current_ = qBound(0, page, qMax(0, pages_ - 1));
  setAccessibilityValue(QStringLiteral("%1 of %2").arg(current_ + 1).arg(pages_));
}

void PageControl::touchesEnded(const Touch& touch) {
  if (isEnabled() && bounds().contains(touch.locationIn(*this))) {
    const int page = touch.locationIn(*this).x() < bounds().center().x() ? current_ - 1 : current_ + 1;
    if (page >= 0 && page < pages_) {
      setCurrentPage(page);
      sendActions(ValueChanged);
    }
  }
  Control::touchesEnded(touch);
}

void PageControl::draw(QPainter& painter) const {
  if (pages_ == 0 || (hidesForSinglePage_ && pages_ == 1)) return;
  const double width = pages_ * dotSize + (pages_ - 1) * (dotSpacing);
  double x = bounds().center().x() - width / 2;
  painter.setPen(Qt::NoPen);
  for (int page = 0; page < pages_; ++page) {
    painter.setBrush(page == current_ ? currentTint_ : tint_);
    painter.drawEllipse(QRectF(x, bounds().center().y() - dotSize / 2, dotSize, dotSize));
    x += dotSize + dotSpacing;
  }
}

}  // namespace platform::ui
