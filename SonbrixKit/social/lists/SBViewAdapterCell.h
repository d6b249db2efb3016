#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace platform::ui {
class View;
class ViewController;
}  // namespace platform::ui

// A cell or section header that a list adapter fills with one item's view model.
class SBViewAdapterCell {
 public:
  virtual ~SBViewAdapterCell() = default;
  virtual QVariant viewModel() const = 0;
  virtual void setViewModel(const QVariant& viewModel) = 0;
  // Told when the cell comes on screen and when it leaves it.
  virtual void beginDisplaying() {}
  virtual void endDisplaying() {}
  // A cell whose picture can come at a chosen pixel size takes it here.
  virtual void setOptimalImageSize(QSizeF pixels) { (void)pixels; }
  // The screen a press at `point` (in the cell's coordinates) previews; null for none.
  virtual std::shared_ptr<platform::ui::ViewController> previewInLocation(const QPointF& point) {
    (void)point;
    return nullptr;
  }
};

// What an adapter needs of a cell class: its name, its reuse identifier, the height
// of a cell showing a view model within a frame, and how to make one. `make` answers
// a table or collection cell (as the list needs) that is an SBViewAdapterCell.
struct SBAdapterCellClass {
  QString className;
  QString reuseIdentifier;
  std::function<double(const QRectF& frame, const QVariant& viewModel)> heightInFrame;
  std::function<std::shared_ptr<platform::ui::View>(const QString& reuseIdentifier)> make;

  // The class of `Cell`, which offers static `className`, `reuseIdentifier()` and
  // `heightInFrame(frame, viewModel)`, and a constructor from the reuse identifier.
  template <typename Cell>
  static SBAdapterCellClass of() {
    return {Cell::className, Cell::reuseIdentifier(), &Cell::heightInFrame,
            [](const QString& identifier) { return std::make_shared<Cell>(identifier); }};
  }

  bool operator==(const SBAdapterCellClass& other) const { return className == other.className; }
};
