/*
 * Places a layer in its superlayer and draws its background and image. Bounds, position, anchor
 * point and transform are what is stored; the frame is computed from them, and setFrame works
 * backwards to a size and position. A superlayer shares ownership of its sublayers, while they
 * point back with a plain pointer that must be kept in step with the list.
 */
#include "platform/ui/Layer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform::ui {

Layer::~Layer() {
  // A sublayer held elsewhere outlives this layer and would otherwise keep a dangling pointer.
  for (const auto& layer : sublayers_) layer->superlayer_ = nullptr;
}

// Factors apply left to right: the anchor moves to the origin, the transform acts around it, then
// the anchor lands on the position. With bounds 100 by 50 at the origin, anchor (0.5, 0.5),
// position (200, 100) and no transform, the frame starts at (150, 75).
QTransform Layer::transformToParent() const {
  const QPointF anchor(bounds_.x() + anchorPoint_.x() * bounds_.width(),
                       bounds_.y() + anchorPoint_.y() * bounds_.height());
  return QTransform::fromTranslate(-anchor.x(), -anchor.y()) * transform_ *
         QTransform::fromTranslate(position_.x(), position_.y());
}

QRectF Layer::frame() const {
  return transformToParent().mapRect(bounds_);
}

// Without a transform, frame (10, 20, 100, 50) and anchor (0.5, 0.5) give position (60, 45). With
// one, the bounds keep their size and the last line replaces the position with the frame's center.
void Layer::setFrame(const QRectF& frame) {
  if (transform_.isIdentity()) bounds_.setSize(frame.size());
  position_ = {frame.x() + anchorPoint_.x() * bounds_.width(), frame.y() + anchorPoint_.y() * bounds_.height()};
  if (!transform_.isIdentity()) position_ = frame.center();
}

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
  if (!layer || layer.get() == this) return;
  // Leaves the old superlayer first, so a layer is in one list at a time; adding it again to the
  // same one moves it to the end. The parameter keeps the layer alive meanwhile.
  layer->removeFromSuperlayer();
  layer->superlayer_ = this;
  sublayers_.push_back(std::move(layer));
}

void Layer::removeFromSuperlayer() {
  if (!superlayer_) return;
  auto& siblings = superlayer_->sublayers_;
  const auto self = std::find_if(siblings.begin(), siblings.end(), [this](const auto& l) { return l.get() == this; });
  superlayer_ = nullptr;
  if (self != siblings.end()) siblings.erase(self);  // may release this layer: touch nothing after
}

void Layer::drawContent(QPainter& painter) const {
  if (backgroundColor_.alpha() > 0) {
    QPainterPath shape;
    shape.addRoundedRect(bounds_, cornerRadius_, cornerRadius_);
    painter.fillPath(shape, backgroundColor_);
  }
  if (!contents_.isNull()) {
    painter.drawImage(rectForContentMode(contentsGravity_, contents_.size(), bounds_), contents_);
  }
}

// Places an image 200 by 100 in a 100 by 100 rect as follows: aspect fit gives 100 by 50 with 25
// free above and below, aspect fill gives 200 by 100 reaching 50 past each side. Modes without a
// scaling case keep the image's size.
QRectF rectForContentMode(ContentMode mode, const QSizeF& imageSize, const QRectF& rect) {
  if (imageSize.isEmpty()) return rect;
  QSizeF size = imageSize;
  switch (mode) {
    case ContentMode::ScaleToFill:
      return rect;
    case ContentMode::ScaleAspectFit:
      size = imageSize.scaled(rect.size(), Qt::KeepAspectRatio);
      break;
    case ContentMode::ScaleAspectFill:
      size = imageSize.scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
      break;
    default:
      break;
  }
  QRectF placed(QPointF(), size);
  placed.moveCenter(rect.center());
  // An edge mode moves one axis only; the other stays centered.
  if (mode == ContentMode::Top) placed.moveTop(rect.top());
  if (mode == ContentMode::Bottom) placed.moveBottom(rect.bottom());
  if (mode == ContentMode::Left) placed.moveLeft(rect.left());
  if (mode == ContentMode::Right) placed.moveRight(rect.right());
  return placed;
}

}  // namespace platform::ui
