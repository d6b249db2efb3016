#pragma once

#include "platform/ui/views/Layer.h"
#include "studio/overlays/SBViewTouchPoint.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>

class SBResizeEditingFrame;

namespace platform::ui {
class RotationGestureRecognizer;
class View;
}  // namespace platform::ui

// An overlay layer the user moves with a finger, resizes from a corner handle
// (optionally keeping its aspect ratio) and turns by the rotation handle or with two
// fingers. Geometry is in points; touch locations come in the superlayer's
// coordinates. Main thread only.
class SBAppEditingLayer : public platform::ui::Layer {
 public:
  // Seconds of a monotonic clock; the system's uptime unless a test sets another.
  using Clock = std::function<double()>;

  // How close a touch must come to a corner to grab it, in points.
  static constexpr double handleReach = 20;
  // How far a touch must move before it drags, in points.
  static constexpr double dragSlop = 10;
  // The smallest width and height a resize accepts, in points.
  static constexpr double minimumSide = 50;
  // How far the content layer stays inside the layer on every side, in points.
  static constexpr double contentInset = 20;
  // How far the editing frame reaches beyond the layer on every side, in points.
  static constexpr double frameMargin = 16;

  SBAppEditingLayer();
  ~SBAppEditingLayer() override;

  void setClock(Clock clock) { clock_ = std::move(clock); }

  bool isTracking() const { return isTracking_; }
  bool isDragging() const { return isDragging_; }
  bool didBeginTouch() const { return didBeginTouch_; }
  bool maintainRatio() const { return maintainRatio_; }
  void setMaintainRatio(bool maintain) { maintainRatio_ = maintain; }
  int currentRectPointType() const { return currentRectPointType_; }
  double lastTimeStamp() const { return lastTimeStamp_; }
  // Radians: the reference angle of the turn in progress, and the layer's whole turn.
  double editingRotationFactor() const { return editingRotationFactor_; }
  double editingScaleFactor() const { return editingScaleFactor_; }
  double rotationFactor() const { return rotationFactor_; }
  void setRotationFactor(double radians) { rotationFactor_ = radians; }
  QRectF editingScaleRect() const { return editingScaleRect_; }
  void setEditingScaleRect(const QRectF& rect) { editingScaleRect_ = rect; }

  // The view whose layer holds this one (directly or through superlayers); null when
  // none does. Conversions to other views go through it.
  std::shared_ptr<platform::ui::View> hostView() const { return hostView_.lock(); }
  void setHostView(const std::weak_ptr<platform::ui::View>& view) { hostView_ = view; }
  // Maps this layer's coordinates, or its superlayer's, into `view`'s.
  QTransform transformToView(const platform::ui::View& view) const;
  QTransform superlayerTransformToView(const platform::ui::View& view) const;

  // The frame shown around the layer while it is edited; null when none is.
  std::shared_ptr<SBResizeEditingFrame> editingFrame() const { return editingFrame_.lock(); }
  void setEditingFrame(const std::weak_ptr<SBResizeEditingFrame>& frame) { editingFrame_ = frame; }

  // What subclasses make of the editing.
  // Called when a touch sequence ends.
  virtual void editingItemLayerCommitAssetChanges() {}
  // Called after every accepted resize.
  virtual void editingItemLayerResized() {}
  virtual bool editingItemCanBeResized() const { return true; }
  // The layer kept `contentInset` inside this one; null when none.
  virtual std::shared_ptr<platform::ui::Layer> contentLayer() const { return nullptr; }

  // The four corners of the bounds in the layer's coordinates, types 0 to 3 in order.
  QList<SBViewTouchPoint> editingItemLayerGetEditingFramePoints() const;
  // The first corner, in type order, within `threshold` of `point` (layer coordinates),
  // measured in the editing frame's layer; the body (8) when none is.
  int touchEditingFramePointType(QPointF point, double threshold) const;

  void editingItemLayerTouchBeganWithPoint(QPointF point);
  void editingItemLayerTouchMovedWithPoint(QPointF point);
  void editingItemLayerTouchesEnded();
  void editingItemLayerTouchesCancelled();
  // Whether the two-finger turn rotated the layer.
  bool editingItemLayerHandleRotationGesture(const platform::ui::RotationGestureRecognizer& gesture);

  void editingItemLayerMoveCenterByOffset(QSizeF offset);
  void resizeLayerWithPoint(QPointF point);
  void resizeLayerByScaleWithOffset(QSizeF offset);
  static QSizeF computeNewScaledSizeForSizeOffset(QSizeF offset, QSizeF oldSize);
  void handleLayerRotateWithPoint(QPointF point, bool touchBegan);
  void rotateLayerWithFactor(double radians);

  // Removes the editing frame from its superview and forgets it.
  void editingItemLayerHandleEditingComplete();

 protected:
  // Keeps the content layer `contentInset` inside the bounds.
  void insetContentLayer();

 private:
  enum class TurnNormalisation { Handle, Gesture };
  void turnBy(double delta, TurnNormalisation normalisation);
  void followWithFrame();
  QPointF toLayer(QPointF superlayerPoint) const;
  // The view the editing frame sits in; null without a frame.
  platform::ui::View* frameSpace() const;
  double now() const { return clock_(); }

  bool isTracking_ = false;
  bool isDragging_ = false;
  bool didBeginTouch_ = false;
  bool maintainRatio_ = false;
  int currentRectPointType_ = SBViewTouchPoint::body;
  double lastTimeStamp_ = 0;
  double editingRotationFactor_ = 0;
  double editingScaleFactor_ = 0;
  double rotationFactor_ = 0;
  std::weak_ptr<platform::ui::View> hostView_;
  std::weak_ptr<SBResizeEditingFrame> editingFrame_;
  QPointF touchLocation_;
  QPointF originalSuperTouchLocation_;
  QPointF originalTouchLocation_;
  QPointF originalScaleCenter_;
  QRectF originalScaleRect_;
  QRectF editingScaleRect_;
  Clock clock_;
};
