/*
 * Shows a selected row per wheel and changes it through taps, drags and the mouse wheel. The
 * selected_ vector is the shared state: its size is the number of wheels, so nothing shows or
 * reacts until reloadAllComponents has filled it from the data source. Taps and wheel steps go
 * through turn, which tells the delegate at once. Drags move the selection silently through
 * selectRow and tell the delegate when the touch ends.
 */
#include "platform/ui/controls/PickerView.h"

#include <QPainter>

#include <utility>

namespace platform::ui {

namespace {
constexpr int visibleRowsEachSide = 2;
}  // namespace

PickerView::PickerView(const QRectF& frame) : View(frame) { setIsAccessibilityElement(true); }

void PickerView::reloadAllComponents() {
  const int components = dataSource_ ? qMax(0, dataSource_->numberOfComponents(*this)) : 0;
  // Wheels that remain keep their selection, and added ones start at row 0.
  selected_.resize(size_t(components), 0);
  for (int component = 0; component < components; ++component) {
    // The inner qMax keeps the upper bound from going below 0, so a wheel without rows holds row
    // 0.
    selected_[size_t(component)] = qBound(0, selected_[size_t(component)], qMax(0, rowCount(component) - 1));
  }
}

int PickerView::rowCount(int component) const {
  return dataSource_ ? dataSource_->numberOfRows(const_cast<PickerView&>(*this), component) : 0;
}

int PickerView::selectedRow(int component) const {
  if (component < 0 || component >= numberOfComponents()) return -1;
  return selected_[size_t(component)];
}

// Clamps the row and does not call the delegate, which lets touchesMoved use it for every step of
// a drag.
void PickerView::selectRow(int row, int component, bool) {
  if (component < 0 || component >= numberOfComponents()) return;
  selected_[size_t(component)] = qBound(0, row, qMax(0, rowCount(component) - 1));
}

// Gives -1 when there is no wheel or no width to divide; points outside are clamped to the nearest
// wheel. In a picker 300 wide with 3 wheels, x = 250 gives 2.5, so wheel 2.
int PickerView::componentAt(const QPointF& point) const {
  if (numberOfComponents() == 0 || bounds().width() <= 0) return -1;
  const int component = int(point.x() / (bounds().width() / numberOfComponents()));
  return qBound(0, component, numberOfComponents() - 1);
}

// A step past either end is ignored rather than clamped, so the delegate hears only of real
// changes.
void PickerView::turn(int component, int step) {
  if (component < 0 || step == 0) return;
  const int row = selectedRow(component) + step;
  if (row < 0 || row >= rowCount(component)) return;
  selected_[size_t(component)] = row;
  if (delegate_) delegate_->didSelectRow(*this, row, component);
}

double PickerView::rowHeight(int component) const {
  return delegate_ ? delegate_->rowHeight(const_cast<PickerView&>(*this), component) : 32;
}

void PickerView::touchesBegan(const Touch& touch) {
  const QPointF point = touch.locationIn(*this);
  const int component = componentAt(point);
  // With no wheel under the touch the component is -1, and touchesMoved then leaves the drag
  // alone.
  drag_ = {component, point, selectedRow(component), false};
  View::touchesBegan(touch);
}

void PickerView::touchesMoved(const Touch& touch) {
  if (drag_.component >= 0) {
    const double travel = touch.locationIn(*this).y() - drag_.start.y();
    const double height = rowHeight(drag_.component);
    // Once set, this stays set, so a finger that returns to its start is not taken for a tap on
    // release.
    drag_.dragging = drag_.dragging || qAbs(travel) >= height / 2;
    // The rows follow the finger: pulling the wheel up brings the later rows.
    if (drag_.dragging) selectRow(drag_.startRow - qRound(travel / height), drag_.component, false);
  }
  View::touchesMoved(touch);
}

void PickerView::touchesEnded(const Touch& touch) {
  const QPointF point = touch.locationIn(*this);
  // Clears the drag before the delegate runs, so no old drag is left whatever the delegate does.
  const Drag drag = std::exchange(drag_, {});
  if (drag.dragging) {
    const int row = selectedRow(drag.component);
    // Only the net result counts: a drag that ends on its starting row tells nothing.
    if (row != drag.startRow && delegate_) delegate_->didSelectRow(*this, row, drag.component);
  } else if (isUserInteractionEnabled() && bounds().contains(point)) {
    turn(componentAt(point), point.y() < bounds().center().y() ? -1 : 1);
  }
  View::touchesEnded(touch);
}

void PickerView::touchesCancelled(const Touch& touch) {
  const Drag drag = std::exchange(drag_, {});
  // A cancelled drag puts the starting row back, and the delegate never hears of the rows in
  // between.
  if (drag.dragging) selectRow(drag.startRow, drag.component, false);
  View::touchesCancelled(touch);
}

bool PickerView::scrollWheel(const QPointF& location, const QPointF& delta) {
  const int component = componentAt(location);
  if (component < 0 || !isUserInteractionEnabled()) return View::scrollWheel(location, delta);
  // A step of a mouse wheel (30 points) turns one row; a trackpad's small steps add
  // up to a row at half a row's travel.
  wheelTravel_ += delta.y();
  const double height = rowHeight(component);
  if (qAbs(wheelTravel_) >= height / 2) {
    const int rows = qMax(1, qRound(qAbs(wheelTravel_) / height));
    // Clamped here because turn would refuse the whole step: from row 8 of 10, three rows forward
    // become one.
    const int to = qBound(0, selectedRow(component) + (wheelTravel_ > 0 ? rows : -rows), rowCount(component) - 1);
    wheelTravel_ = 0;
    turn(component, to - selectedRow(component));
  }
  return true;
}

void PickerView::draw(QPainter& painter) const {
  View::draw(painter);
  if (!delegate_ || numberOfComponents() == 0) return;
  auto& self = const_cast<PickerView&>(*this);
  const double width = bounds().width() / numberOfComponents();
  for (int component = 0; component < numberOfComponents(); ++component) {
    const double height = delegate_->rowHeight(self, component);
    const double centreTop = bounds().center().y() - height / 2;
    for (int offset = -visibleRowsEachSide; offset <= visibleRowsEachSide; ++offset) {
      const int row = selectedRow(component) + offset;
      if (row < 0 || row >= rowCount(component)) continue;
      // With bounds 160 high and rows of 32, the middle cell starts at 64 and the five cells cover
      // 0 to 160.
      const QRectF cell(component * width, centreTop + offset * height, width, height);
      painter.save();
      // Multiplying keeps an opacity already set on the painter; the save and restore around each
      // row stop the dimming from building up.
      painter.setOpacity(painter.opacity() * (offset == 0 ? 1.0 : 0.45));
      const AttributedString title = delegate_->attributedTitle(self, row, component);
      if (!title.isEmpty()) {
        // The first run's font and colour are used for the whole title.
        painter.setFont(title.runs().front().font.qfont());
        painter.setPen(title.runs().front().color);
        painter.drawText(cell, Qt::AlignCenter, title.string());
      }
      painter.restore();
    }
    if (showsSelectionIndicator_) {
      painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
      painter.drawLine(QPointF(component * width, centreTop), QPointF((component + 1) * width, centreTop));
      painter.drawLine(QPointF(component * width, centreTop + height),
                       QPointF((component + 1) * width, centreTop + height));
    }
  }
}

QString PickerView::displayedText() const {
  if (!delegate_) return {};
  QStringList rows;
  for (int component = 0; component < numberOfComponents(); ++component) {
    rows << delegate_->attributedTitle(const_cast<PickerView&>(*this), selectedRow(component), component).string();
  }
  return rows.join(QLatin1Char(' '));
}

}  // namespace platform::ui
