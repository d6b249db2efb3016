#pragma once

#include "platform/ui/views/Font.h"
#include "platform/ui/views/TextLayout.h"
#include "platform/ui/views/View.h"

#include <QMarginsF>

#include <functional>
#include <memory>

namespace platform::ui {

class Label;

// A speech bubble with a short text and an arrow that points at a rectangle of
// the view it is shown in. A tap on the bubble dismisses it (unless turned off);
// taps elsewhere leave it. Style it before `show`. Main thread only; `show` adds the
// tip to the view through `shared_from_this`, so it must be owned by a shared_ptr.
class PopTipView : public View {
 public:
  // Where the bubble sits next to the rectangle: Up is above it with the arrow
  // pointing down at it, and so on; None centres it on the rectangle, without arrow.
  enum class Direction { Up, Down, Left, Right, None };

  static constexpr double arrowLength = 8;
  static constexpr double arrowWidth = 16;
  static constexpr double cornerRadius = 6;

  PopTipView();

  void setFont(const Font& font);
  void setTextColor(const QColor& color);
  void setTextAlignment(TextAlignment alignment);
  QColor bubbleColor() const { return bubbleColor_; }
  void setBubbleColor(const QColor& color) { bubbleColor_ = color; }
  void setBorderColor(const QColor& color) { borderColor_ = color; }
  void setBorderWidth(double width) { borderWidth_ = width; }
  // Room between the bubble's edge and its text, in points.
  void setEdgeInsets(const QMarginsF& insets) { edgeInsets_ = insets; }
  // Seconds the bubble takes to grow and fade in.
  void setAppearDuration(double seconds) { appearDuration_ = seconds; }
  void setShouldDismissOnTap(bool dismiss) { dismissOnTap_ = dismiss; }
  // Called after a tap has dismissed the tip; not called by `hide`.
  void setDismissHandler(std::function<void()> handler) { dismissHandler_ = std::move(handler); }

  // Adds the tip to `container`, `text` wrapped to at most `maxWidth` points
  // wide, next to `rect` (in the container's coordinates), kept inside the container:
  // a tip asked above or below the rectangle takes the other side when only that has room.
  void show(const QString& text, Direction direction, double maxWidth, View& container, const QRectF& rect);
  // Takes the tip away at once.
  void hide();

  const QString& text() const;
  Direction direction() const { return direction_; }
  // The bubble without its arrow, in the tip's own coordinates.
  QRectF bubbleRect() const { return bubble_; }

  void draw(QPainter& painter) const override;

 private:
  void placeNextTo(const QRectF& rect, const QSizeF& bubbleSize, const QRectF& within);
  void didTap();

  std::shared_ptr<Label> label_;
  QColor bubbleColor_ = Qt::darkGray;
  QColor borderColor_ = Qt::transparent;
  double borderWidth_ = 0;
  QMarginsF edgeInsets_{8, 8, 8, 8};
  double appearDuration_ = 0.3;
  bool dismissOnTap_ = true;
  std::function<void()> dismissHandler_;
  Direction direction_ = Direction::None;
  QRectF bubble_;
  QPointF arrowTip_;
};

}  // namespace platform::ui
