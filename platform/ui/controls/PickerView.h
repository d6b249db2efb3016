#pragma once

#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/View.h"

#include <vector>

namespace platform::ui {

class PickerView;

// What the wheels hold.
class PickerViewDataSource {
 public:
  virtual ~PickerViewDataSource() = default;
  virtual int numberOfComponents(PickerView& picker) = 0;
  virtual int numberOfRows(PickerView& picker, int component) = 0;
};

// How the rows look and what a turn of a wheel means.
class PickerViewDelegate {
 public:
  virtual ~PickerViewDelegate() = default;
  virtual double rowHeight(PickerView&, int /*component*/) { return 32; }
  virtual AttributedString attributedTitle(PickerView& picker, int row, int component) = 0;
  // The user turned `component` to `row`; not called for `selectRow`.
  virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) {}
};

// Side-by-side wheels of rows, one selected row each. A tap in the upper half of a
// wheel turns it back one row, in the lower half forward one row; a drag turns it by
// as many rows as it went (up: forward), told once it ends; the mouse wheel turns the
// wheel under the pointer a row a step. Main thread only.
class PickerView : public View {
 public:
  explicit PickerView(const QRectF& frame = {});

  // Neither is owned; the owner clears them before it goes.
  void setDataSource(PickerViewDataSource* dataSource) { dataSource_ = dataSource; }
  void setDelegate(PickerViewDelegate* delegate) { delegate_ = delegate; }
  bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
  void setShowsSelectionIndicator(bool shows) { showsSelectionIndicator_ = shows; }

  // Asks the data source again; selections beyond the new rows are clamped.
  void reloadAllComponents();
  int numberOfComponents() const { return int(selected_.size()); }
  // -1 for a component that does not exist.
  int selectedRow(int component) const;
  void selectRow(int row, int component, bool animated);

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;
  bool scrollWheel(const QPointF& location, const QPointF& delta) override;
  void draw(QPainter& painter) const override;
  QString displayedText() const override;

 private:
  int componentAt(const QPointF& point) const;
  void turn(int component, int step);
  int rowCount(int component) const;
  double rowHeight(int component) const;

  // A touch on a wheel: where it began, the row the wheel showed then, and whether it
  // has gone far enough to be a drag rather than a tap.
  struct Drag {
    int component = -1;
    QPointF start;
    int startRow = 0;
    bool dragging = false;
  };

  PickerViewDataSource* dataSource_ = nullptr;
  PickerViewDelegate* delegate_ = nullptr;
  std::vector<int> selected_;
  bool showsSelectionIndicator_ = false;
  Drag drag_;
  // Wheel travel not yet turned into rows.
  double wheelTravel_ = 0;
};

}  // namespace platform::ui
