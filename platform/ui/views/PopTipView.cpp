/*
 * Shows a speech bubble beside a rectangle and takes it away again. The path starts in show, which
 * measures the text, has placeNextTo settle the side, the frame, the bubble and the arrow tip,
 * then frames the label, joins the container and animates in. The draw method paints from the
 * stored geometry alone, so placement has to come first. A tap and hide both end in
 * removeFromSuperview, but only the tap runs the dismiss handler.
 */
#include "platform/ui/views/PopTipView.h"

#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/Label.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
// The bubble keeps this far from the container's edges.
constexpr double containerMargin = 4;
constexpr double appearingScale = 0.5;
}  // namespace

PopTipView::PopTipView() : label_(std::make_shared<Label>()) {
  setBackgroundColor(Qt::transparent);
  label_->setNumberOfLines(0);
  label_->setBackgroundColor(Qt::transparent);
  label_->setTextColor(Qt::white);
  addSubview(label_);
  // The view itself owns the recognizer, so the raw this captured here makes no ownership cycle.
  addGestureRecognizer(std::make_shared<TapGestureRecognizer>([this](GestureRecognizer& tap) {
    if (tap.state() == GestureRecognizer::Recognized) didTap();
  }));
}

void PopTipView::setFont(const Font& font) { label_->setFont(font); }
void PopTipView::setTextColor(const QColor& color) { label_->setTextColor(color); }
void PopTipView::setTextAlignment(TextAlignment alignment) { label_->setTextAlignment(alignment); }
const QString& PopTipView::text() const { return label_->text(); }

void PopTipView::show(const QString& text, Direction direction, double maxWidth, View& container, const QRectF& rect) {
  direction_ = direction;
  label_->setText(text);
  // The limit covers the whole bubble, so the insets come off before the text is wrapped. A
  // maxWidth of 200 with insets of 8 leaves 184 for the text.
  const double textWidth = maxWidth - edgeInsets_.left() - edgeInsets_.right();
  const QRectF measured =
      AttributedString(text, label_->font(), label_->textColor()).boundingRect(QSizeF(textWidth, 1e6));
  // Rounding up keeps a fractional width from forcing an extra wrap. Text of 50.2 by 15.5 with
  // insets of 8 gives a bubble of 67 by 32.
  const QSizeF bubbleSize(std::ceil(measured.width()) + edgeInsets_.left() + edgeInsets_.right(),
                          std::ceil(measured.height()) + edgeInsets_.top() + edgeInsets_.bottom());
  // This fills in bubble_, which the label's frame on the next line is cut from.
  placeNextTo(rect, bubbleSize, container.bounds());
  label_->setFrame(bubble_.marginsRemoved(edgeInsets_));
  container.addSubview(shared_from_this());

  // The starting state is set outside the animation block, which then holds only the end state:
  // opaque and at full size.
  setAlpha(0);
  setTransform(QTransform::fromScale(appearingScale, appearingScale));
  View::animate(appearDuration_, [this] {
    setAlpha(1);
    setTransform(QTransform());
  });
}

void PopTipView::placeNextTo(const QRectF& rect, const QSizeF& bubbleSize, const QRectF& within) {
  const bool vertical = direction_ == Direction::Up || direction_ == Direction::Down;
  const bool horizontal = direction_ == Direction::Left || direction_ == Direction::Right;
  // The frame includes the arrow, on the axis it points along. Swapping Up and Down below leaves
  // this size valid, since both are vertical.
  const QSizeF size(bubbleSize.width() + (horizontal ? arrowLength : 0),
                    bubbleSize.height() + (vertical ? arrowLength : 0));
  const QRectF inside = within.marginsRemoved({containerMargin, containerMargin, containerMargin, containerMargin});
  // Without room on the asked side of the rectangle, the tip takes the other side when that has room.
  const bool roomAbove = rect.top() - size.height() >= inside.top();
  const bool roomBelow = rect.bottom() + size.height() <= inside.bottom();
  if (direction_ == Direction::Up && !roomAbove && roomBelow) direction_ = Direction::Down;
  // A tip just turned from Up to Down is not turned back, because that turn required room below.
  // With room on neither side the asked direction stays.
  if (direction_ == Direction::Down && !roomBelow && roomAbove) direction_ = Direction::Up;
  QPointF origin(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2);
  if (direction_ == Direction::Up) origin.setY(rect.top() - size.height());
  if (direction_ == Direction::Down) origin.setY(rect.bottom());
  if (direction_ == Direction::Left) origin.setX(rect.left() - size.width());
  if (direction_ == Direction::Right) origin.setX(rect.right());
  // Slide along the rectangle's side to stay inside the container; the arrow still points at the rectangle.
  if (vertical || direction_ == Direction::None)
    origin.setX(std::clamp(origin.x(), inside.left(), std::max(inside.left(), inside.right() - size.width())));
  if (horizontal || direction_ == Direction::None)
    origin.setY(std::clamp(origin.y(), inside.top(), std::max(inside.top(), inside.bottom() - size.height())));
  setFrame(QRectF(origin, size));

  // The arrow takes the strip before the bubble for Right and Down, so the bubble shifts by its
  // length. For Up and Left the strip lies after it.
  bubble_ =
      QRectF(QPointF(direction_ == Direction::Right ? arrowLength : 0, direction_ == Direction::Down ? arrowLength : 0),
             bubbleSize);
  const QPointF target = rect.center() - origin;
  const double arrowRoom = cornerRadius + arrowWidth / 2;
  // Keeps the arrow's base clear of the rounded corners. With a room of 6 + 8 = 14 and a bubble 80
  // wide, a target at 6 gives a tip at 14. On a bubble too short for both corners, the first bound
  // wins.
  auto along = [&](double value, double from, double to) {
    return std::clamp(value, from + arrowRoom, std::max(from + arrowRoom, to - arrowRoom));
  };
  switch (direction_) {
    case Direction::Up:
      arrowTip_ = {along(target.x(), bubble_.left(), bubble_.right()), size.height()};
      break;
    case Direction::Down:
      arrowTip_ = {along(target.x(), bubble_.left(), bubble_.right()), 0};
      break;
    case Direction::Left:
      arrowTip_ = {size.width(), along(target.y(), bubble_.top(), bubble_.bottom())};
      break;
    case Direction::Right:
      arrowTip_ = {0, along(target.y(), bubble_.top(), bubble_.bottom())};
      break;
    case Direction::None:
      break;
  }
}

void PopTipView::hide() {
  // Dropping the handler also releases what it captured, so it must be set again before the tip is
  // reused.
  dismissHandler_ = nullptr;
  removeFromSuperview();
}

void PopTipView::didTap() {
  if (!dismissOnTap_) return;
  auto self = shared_from_this();  // the handler may let go of the tip
  // Taking the handler out first means it runs at most once, and it can install a new one while
  // running. It is called after the removal, so it finds the tip already gone.
  auto handler = std::exchange(dismissHandler_, nullptr);
  removeFromSuperview();
  if (handler) handler();
}

void PopTipView::draw(QPainter& painter) const {
  QPainterPath path;
  path.addRoundedRect(bubble_, cornerRadius, cornerRadius);
  if (direction_ != Direction::None) {
    const bool vertical = direction_ == Direction::Up || direction_ == Direction::Down;
    const QPointF halfBase = vertical ? QPointF(arrowWidth / 2, 0) : QPointF(0, arrowWidth / 2);
    // The middle of the arrow's base, on the bubble edge that faces the rectangle.
    const QPointF base(vertical ? arrowTip_.x() : (direction_ == Direction::Left ? bubble_.right() : bubble_.left()),
                       vertical ? (direction_ == Direction::Up ? bubble_.bottom() : bubble_.top()) : arrowTip_.y());
    QPainterPath arrow;
    arrow.moveTo(base - halfBase);
    arrow.lineTo(arrowTip_);
    arrow.lineTo(base + halfBase);
    arrow.closeSubpath();
    // Uniting the shapes gives one outline, so the border does not cut across the arrow's base.
    path = path.united(arrow);
  }
  painter.setRenderHint(QPainter::Antialiasing);
  // Qt draws a pen of width 0 as a hairline, so no border needs NoPen.
  painter.setPen(borderWidth_ > 0 ? QPen(borderColor_, borderWidth_) : Qt::NoPen);
  painter.setBrush(bubbleColor_);
  painter.drawPath(path);
}

}  // namespace platform::ui
