#pragma once

#include "platform/ui/views/ViewChanges.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <QVariant>

#include <map>
#include <memory>
#include <vector>

class QPainter;

namespace platform::ui {

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Center, Top, Bottom, Left, Right };

// A rectangle of drawing placed in its parent's coordinates: `position` is where
// `anchorPoint` (in unit coordinates of `bounds`) lands; `transform` turns about it.
class Layer : public std::enable_shared_from_this<Layer> {
 public:
  Layer() = default;
  virtual ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  QRectF bounds() const { return bounds_; }
  void setBounds(const QRectF& bounds);
  QPointF position() const { return position_; }
  void setPosition(const QPointF& position);
  QPointF anchorPoint() const { return anchorPoint_; }
  void setAnchorPoint(const QPointF& anchor) {
    anchorPoint_ = anchor;
    ViewChanges::note();
  }
  const QTransform& transform() const { return transform_; }
  void setTransform(const QTransform& transform);
  // A turn about the anchor point, in radians, clockwise on screen; applied before
  // `transform`.
  double zRotation() const { return zRotation_; }
  void setZRotation(double radians);

  // The bounding box of the transformed bounds in the parent's coordinates.
  QRectF frame() const;
  // Keeps the transform; with the identity transform the bounds take the frame's size.
  void setFrame(const QRectF& frame);
  // Maps this layer's coordinates to its parent's.
  QTransform transformToParent() const;

  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) {
    hidden_ = hidden;
    ViewChanges::note();
  }
  double opacity() const { return opacity_; }
  void setOpacity(double opacity);
  QColor backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const QColor& color);
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius) {
    cornerRadius_ = radius;
    ViewChanges::note();
  }
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width) {
    borderWidth_ = width;
    ViewChanges::note();
  }
  QColor borderColor() const { return borderColor_; }
  void setBorderColor(const QColor& color) {
    borderColor_ = color;
    ViewChanges::note();
  }
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks) {
    masksToBounds_ = masks;
    ViewChanges::note();
  }

  // A shadow in `shadowColor` at `shadowOpacity`, moved by `shadowOffset` points (x
  // right, y down) and drawn beneath the layer, unblurred. The renderer casts it in
  // the shape of `shadowPath` (layer coordinates); a layer that draws a picture may
  // cast one in the shape of what it draws instead.
  QColor shadowColor() const { return shadowColor_; }
  void setShadowColor(const QColor& color) {
    shadowColor_ = color;
    ViewChanges::note();
  }
  double shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(double opacity) {
    shadowOpacity_ = opacity;
    ViewChanges::note();
  }
  QSizeF shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(const QSizeF& offset) {
    shadowOffset_ = offset;
    ViewChanges::note();
  }
  const QPainterPath& shadowPath() const { return shadowPath_; }
  void setShadowPath(const QPainterPath& path) {
    shadowPath_ = path;
    ViewChanges::note();
  }
  bool castsShadow() const { return shadowOpacity_ > 0 && shadowColor_.alpha() > 0; }

  const QImage& contents() const { return contents_; }
  void setContents(const QImage& image) {
    contents_ = image;
    ViewChanges::note();
  }
  ContentMode contentsGravity() const { return contentsGravity_; }
  void setContentsGravity(ContentMode gravity) {
    contentsGravity_ = gravity;
    ViewChanges::note();
  }

  // Only the mask's alpha matters: what it leaves transparent is not drawn.
  const std::shared_ptr<Layer>& mask() const { return mask_; }
  void setMask(std::shared_ptr<Layer> mask) {
    mask_ = std::move(mask);
    ViewChanges::note();
  }

  Layer* superlayer() const { return superlayer_; }
  const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
  void addSublayer(std::shared_ptr<Layer> layer);
  void removeFromSuperlayer();

  // What is on screen while an animation runs: the animated values where there are
  // some, else the model values above.
  enum class AnimatableProperty { Bounds, Position, Transform, ZRotation, Opacity, BackgroundColor };
  QVariant value(AnimatableProperty property) const;
  QVariant modelValue(AnimatableProperty property) const;
  void setPresentationValue(AnimatableProperty property, const QVariant& value);
  void clearPresentationValue(AnimatableProperty property);
  // Turns the layer on by `radians` every `duration` seconds without end, each round
  // going on from where the last ended, under `key`; a new one under the same key
  // takes its place.
  void addEndlessRotation(const QString& key, double radians, double duration);
  bool hasAnimation(const QString& key) const;
  void removeAnimation(const QString& key);
  // Stops every animation of this layer, keyed ones included; it shows its model
  // values again.
  void removeAllAnimations();
  QRectF presentationBounds() const;
  double presentationOpacity() const;
  QColor presentationBackgroundColor() const;
  QTransform presentationTransformToParent() const;

  // Draws this layer's own content (background, contents image, subclass drawing)
  // in its coordinates; sublayers and borders are the renderer's.
  virtual void drawContent(QPainter& painter) const;
  // Whether what it draws changes by itself, with nothing on the main loop telling
  // (a running camera's picture, a playing video): a window showing it is drawn on
  // every frame.
  virtual bool showsMovingContent() const { return false; }

 private:
  QRectF bounds_;
  QPointF position_;
  QPointF anchorPoint_{0.5, 0.5};
  QTransform transform_;
  double zRotation_ = 0;
  bool hidden_ = false;
  double opacity_ = 1;
  QColor backgroundColor_ = Qt::transparent;
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
  QColor borderColor_ = Qt::black;
  bool masksToBounds_ = false;
  QColor shadowColor_ = Qt::black;
  double shadowOpacity_ = 0;
  QSizeF shadowOffset_{0, -3};
  QPainterPath shadowPath_;
  QImage contents_;
  ContentMode contentsGravity_ = ContentMode::ScaleToFill;
  std::shared_ptr<Layer> mask_;
  Layer* superlayer_ = nullptr;
  std::vector<std::shared_ptr<Layer>> sublayers_;
  std::map<AnimatableProperty, QVariant> presentation_;

  void willChange(AnimatableProperty property);
  static QTransform placement(const QRectF& bounds, const QPointF& anchor, double zRotation,
                              const QTransform& transform, const QPointF& position);
};

// Where an image of `imageSize` goes inside `rect` for a content mode.
QRectF rectForContentMode(ContentMode mode, const QSizeF& imageSize, const QRectF& rect);

}  // namespace platform::ui
