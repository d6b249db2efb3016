#include "platform/ui/controls/SegmentedControl.h"

#include <QPainter>

namespace platform::ui {

SegmentedControl::SegmentedControl(const QStringList& titles)
    : Control(QRectF(0, 0, 80.0 * titles.size(), 29)), titles_(titles) {
  setIsAccessibilityElement(true);
}

void SegmentedControl::setTitle(const QString& title, int segment) {
  if (segment >= 0 && segment < numberOfSegments()) titles_[segment] = title;
}

void SegmentedControl::insertSegment(const QString& title, int segment) {
  titles_.insert(qBound(0, segment, numberOfSegments()), title);
}

void SegmentedControl::removeAllSegments() {
  titles_.clear();
  selected_ = noSegment;
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
  selected_ = index >= 0 && index < numberOfSegments() ? index : noSegment;
  setAccessibilityValue(titleForSegment(selected_));
}

int SegmentedControl::segmentAt(const QPointF& point) const {
  if (titles_.isEmpty() || !bounds().contains(point)) return noSegment;
  return qMin(numberOfSegments() - 1, int((point.x() - bounds().left()) / (bounds().width() / numberOfSegments())));
}

void SegmentedControl::touchesEnded(const Touch& touch) {
  const int segment = segmentAt(touch.locationIn(*this));
  if (isEnabled() && segment != noSegment && segment != selected_) {
    setSelectedSegmentIndex(segment);
    sendActions(ValueChanged);
  }
  Control::touchesEnded(touch);
}

void SegmentedControl::draw(QPainter& painter) const {
  if (titles_.isEmpty()) return;
  const double width = bounds().width() / numberOfSegments();
  painter.setFont(font_.qfont());
  for (int i = 0; i < numberOfSegments(); ++i) {
    const QRectF segment(bounds().left() + i * width, bounds().top(), width, bounds().height());
    if (i == selected_) painter.fillRect(segment, tint_);
    painter.setPen(i == selected_ ? QColor(Qt::white) : tint_);
    painter.drawText(segment, Qt::AlignCenter, titles_[i]);
  }
  painter.setPen(QPen(tint_, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(bounds().adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

}  // namespace platform::ui
