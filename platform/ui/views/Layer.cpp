/*
 * Keeps a tree of layers with two sets of values: the model values that setters store, and
 * presentation values that override them property by property while something animates. Animatable
 * setters call willChange() before storing, so the Animator can record where a change starts.
 * Drawing and the presentation getters read the override first, then the model. Parents own their
 * sublayers through shared pointers, while the link back up is a raw pointer that must be cleared
 * on removal or destruction.
 */
#include "platform/ui/views/Layer.h"

#include "platform/ui/views/Animator.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform::ui {

// A sublayer held elsewhere can outlive this layer and would be left with a dangling parent
// pointer.
Layer::~Layer() {
  for (const auto& layer : sublayers_) layer->superlayer_ = nullptr;
}

// Qt applies the leftmost factor first: the anchor moves to the origin, the turn and transform act
// about it, then it lands on the position. With bounds 100 by 50 at the origin, a central anchor
// and position (200, 100), the corner (0, 0) goes to (-50, -25), then to (150, 75).
QTransform Layer::placement(const QRectF& bounds, const QPointF& anchorPoint, double zRotation,
                            const QTransform& transform, const QPointF& position) {
  const QPointF anchor(bounds.x() + anchorPoint.x() * bounds.width(), bounds.y() + anchorPoint.y() * bounds.height());
  return QTransform::fromTranslate(-anchor.x(), -anchor.y()) * QTransform().rotateRadians(zRotation) * transform *
         QTransform::fromTranslate(position.x(), position.y());
}

QTransform Layer::transformToParent() const {
  return placement(bounds_, anchorPoint_, zRotation_, transform_, position_);
}

QTransform Layer::presentationTransformToParent() const {
  if (presentation_.empty()) return transformToParent();
  return placement(presentationBounds(), anchorPoint_, value(AnimatableProperty::ZRotation).toDouble(),
                   value(AnimatableProperty::Transform).value<QTransform>(),
                   value(AnimatableProperty::Position).toPointF());
}

QVariant Layer::value(AnimatableProperty property) const {
  const auto animated = presentation_.find(property);
  return animated != presentation_.end() ? animated->second : modelValue(property);
}

QVariant Layer::modelValue(AnimatableProperty property) const {
  switch (property) {
    case AnimatableProperty::Bounds:
      return bounds_;
    case AnimatableProperty::Position:
      return position_;
    case AnimatableProperty::Transform:
      return transform_;
    case AnimatableProperty::ZRotation:
      return zRotation_;
    case AnimatableProperty::Opacity:
      return opacity_;
    case AnimatableProperty::BackgroundColor:
      return backgroundColor_;
  }
  return {};
}

// Bypasses willChange(), so values written here are not recorded as new changes to animate.
void Layer::setPresentationValue(AnimatableProperty property, const QVariant& value) {
  presentation_[property] = value;
  ViewChanges::note();
}
void Layer::clearPresentationValue(AnimatableProperty property) {
  presentation_.erase(property);
  ViewChanges::note();
}
QRectF Layer::presentationBounds() const { return value(AnimatableProperty::Bounds).toRectF(); }
double Layer::presentationOpacity() const { return value(AnimatableProperty::Opacity).toDouble(); }
QColor Layer::presentationBackgroundColor() const { return value(AnimatableProperty::BackgroundColor).value<QColor>(); }

// Must run before the member is assigned. It records the value on screen, so a change made in
// mid-animation starts from there and not from the model value.
void Layer::willChange(AnimatableProperty property) {
  ViewChanges::note();
  if (Animator::shared().isCapturing()) Animator::shared().record(*this, property, value(property));
}

void Layer::addEndlessRotation(const QString& key, double radians, double duration) {
  Animator::shared().addEndlessRotation(*this, key, radians, duration);
}
bool Layer::hasAnimation(const QString& key) const { return Animator::shared().hasAnimation(*this, key); }
void Layer::removeAnimation(const QString& key) { Animator::shared().removeAnimation(*this, key); }
void Layer::removeAllAnimations() { Animator::shared().removeAnimations(*this); }

void Layer::setBounds(const QRectF& bounds) {
  willChange(AnimatableProperty::Bounds);
  bounds_ = bounds;
}

void Layer::setPosition(const QPointF& position) {
  willChange(AnimatableProperty::Position);
  position_ = position;
}

void Layer::setTransform(const QTransform& transform) {
  willChange(AnimatableProperty::Transform);
  transform_ = transform;
}

void Layer::setZRotation(double radians) {
  willChange(AnimatableProperty::ZRotation);
  zRotation_ = radians;
}

void Layer::setOpacity(double opacity) {
  willChange(AnimatableProperty::Opacity);
  opacity_ = opacity;
}

void Layer::setBackgroundColor(const QColor& color) {
  willChange(AnimatableProperty::BackgroundColor);
  backgroundColor_ = color;
}

QRectF Layer::frame() const { return transformToParent().mapRect(bounds_); }

// A turned or transformed layer is just moved to the frame's centre, and its size stays. Otherwise
// the bounds keep their origin and are set first, because the position is worked out from their
// new size: frame (10, 20, 100, 50) with a central anchor gives position (60, 45).
void Layer::setFrame(const QRectF& frame) {
  if (!transform_.isIdentity() || zRotation_ != 0) {
    setPosition(frame.center());
    return;
  }
  setBounds({bounds_.topLeft(), frame.size()});
  setPosition({frame.x() + anchorPoint_.x() * bounds_.width(), frame.y() + anchorPoint_.y() * bounds_.height()});
}

// The by-value pointer keeps the layer alive while its old parent lets go of it. Adding a layer to
// its present parent again moves it to the end of the list.
void Layer::addSublayer(std::shared_ptr<Layer> layer) {
  if (!layer || layer.get() == this) return;
  layer->removeFromSuperlayer();
  layer->superlayer_ = this;
  sublayers_.push_back(std::move(layer));
  ViewChanges::note();
}

void Layer::removeFromSuperlayer() {
  if (!superlayer_) return;
  auto& siblings = superlayer_->sublayers_;
  const auto self = std::find_if(siblings.begin(), siblings.end(), [this](const auto& l) { return l.get() == this; });
  superlayer_ = nullptr;
  ViewChanges::note();
  if (self != siblings.end()) siblings.erase(self);  // may release this layer: touch nothing after
}

void Layer::drawContent(QPainter& painter) const {
  const QRectF shown = presentationBounds();
  const QColor background = presentationBackgroundColor();
  if (background.alpha() > 0) {
    QPainterPath shape;
    shape.addRoundedRect(shown, cornerRadius_, cornerRadius_);
    painter.fillPath(shape, background);
  }
  if (!contents_.isNull()) painter.drawImage(rectForContentMode(contentsGravity_, contents_.size(), shown), contents_);
}

// An empty image size gives the whole rect. A 200 by 100 image in a 100 by 100 rect becomes 100 by
// 50 at y 25 when fitted, and 200 by 100 at x -50 when filling, so the result can reach outside
// the rect.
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
  // The edge modes keep the image's own size and stay centred along the other axis.
  if (mode == ContentMode::Top) placed.moveTop(rect.top());
  if (mode == ContentMode::Bottom) placed.moveBottom(rect.bottom());
  if (mode == ContentMode::Left) placed.moveLeft(rect.left());
  if (mode == ContentMode::Right) placed.moveRight(rect.right());
  return placed;
}

}  // namespace platform::ui
