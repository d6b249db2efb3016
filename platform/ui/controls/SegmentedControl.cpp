/*
 * Keeps parallel lists of titles and images plus one selected index, and draws them as equal-width
 * segments. A finished touch is mapped by segmentAt; a new segment is selected first and
 * ValueChanged sent afterwards, so handlers read the new index. The two lists must stay the same
 * length, because draw indexes both.
 */
#include "platform/ui/controls/SegmentedControl.h"

#include <QPainter>

namespace platform::ui {

SegmentedControl::SegmentedControl(const QStringList& titles)
    : Control(QRectF(0, 0, 80.0 * titles.size(), 29)), titles_(titles), images_(titles.size()) {
  setIsAccessibilityElement(true);
}

void SegmentedControl::setTitle(const QString& title, int segment) {
  if (segment >= 0 && segment < numberOfSegments()) titles_[segment] = title;
}

void SegmentedControl::insertSegment(const QString& title, int segment) {
  // A position beyond either end is clamped, so a large index appends.
  const int at = qBound(0, segment, numberOfSegments());
  titles_.insert(at, title);
  images_.insert(at, QImage());
}

void SegmentedControl::setImage(const QImage& image, int segment) {
  if (segment >= 0 && segment < numberOfSegments()) images_[segment] = image;
}

void SegmentedControl::removeAllSegments() {
  titles_.clear();
  images_.clear();
  selected_ = noSegment;
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
  // An index out of range clears the selection; the title lookup then yields an empty
  // accessibility value.
  selected_ = index >= 0 && index < numberOfSegments() ? index : noSegment;
  setAccessibilityValue(titleForSegment(selected_));
}

int SegmentedControl::segmentAt(const QPointF& point) const {
  if (titles_.isEmpty() || !bounds().contains(point)) return noSegment;
  // At width 240 with 3 segments, x = 170 gives 2.125, so segment 2. The right edge counts as
  // inside and would give 3, hence the qMin.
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
    if (const QImage& image = images_[i]; !image.isNull()) {
      // Large pictures shrink to fit and small ones are not enlarged: in a segment of 80 by 29, a
      // picture of 100 by 50 becomes 58 by 29, while 20 by 20 keeps its size.
      QRectF picture(QPointF(),
                     image.size().scaled(segment.size().toSize(), Qt::KeepAspectRatio).boundedTo(image.size()));
      picture.moveCenter(segment.center());
      painter.drawImage(picture, image);
      continue;
    }
    painter.setPen(i == selected_ ? QColor(Qt::white) : tint_);
    painter.drawText(segment, Qt::AlignCenter, titles_[i]);
  }
  painter.setPen(QPen(tint_, 1));
  painter.setBrush(Qt::NoBrush);
  // Half a point of inset keeps the one-point outline inside the bounds.
  painter.drawRoundedRect(bounds().adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

}  // namespace platform::ui
