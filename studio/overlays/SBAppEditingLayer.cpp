/*
 * Turns single touches and two-finger rotation into changes of the layer's position, bounds and
 * transform, and carries the editing frame along. A touch first picks what it grabbed, must then
 * pass the slop, and from there each move is routed to moving, resizing or turning until the end
 * resets the state and commits. Moves and turns are applied step by step from the previous event.
 * Resizes are worked out from the size and centre noted when the drag began, so their rounding
 * does not add up.
 */
#include "studio/overlays/SBAppEditingLayer.h"

#include "platform/ui/gestures/RotationGestureRecognizer.h"
#include "studio/overlays/SBResizeEditingFrame.h"

#include <chrono>
#include <cmath>
#include <numbers>

namespace {
// A steady clock does not jump when the wall clock is set, so differences between time stamps stay
// meaningful.
double uptime() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Distances are computed in single precision, which decides the touches that lie
// exactly at the reach or the slop.
float distance(QPointF a, QPointF b) {
  const float dx = float(a.x()) - float(b.x());
  const float dy = float(a.y()) - float(b.y());
  return std::sqrt(dx * dx + dy * dy);
}

double toDegrees(double radians) { return radians * 180 / std::numbers::pi; }
double toRadians(double degrees) { return degrees * std::numbers::pi / 180; }
// Rounds towards minus infinity, not towards zero: 30.7 degrees becomes 30 and -30.2 becomes -31.
double wholeDegreesDown(double radians) { return toRadians(std::floor(toDegrees(radians))); }

// Qt applies the left factor first, so the turn happens in the layer's own coordinates before
// whatever the existing transform does.
QTransform turned(const QTransform& transform, double radians) {
  QTransform rotation;
  rotation.rotateRadians(radians);
  return rotation * transform;
}
}  // namespace

SBAppEditingLayer::SBAppEditingLayer() : clock_(uptime) {}

SBAppEditingLayer::~SBAppEditingLayer() = default;

// Depends on the layer's present position and turn, so one superlayer point maps to different
// layer points as the layer is edited. Points that are compared must be mapped with the same
// state.
QPointF SBAppEditingLayer::toLayer(QPointF superlayerPoint) const {
  return transformToParent().inverted().map(superlayerPoint);
}

// Climbs the superlayers, appending each one's map, until it meets the host view's layer, and lets
// the host convert from there. Without a host on the way up, the result maps to the topmost layer
// and `view` plays no part.
QTransform SBAppEditingLayer::transformToView(const platform::ui::View& view) const {
  const auto host = hostView();
  QTransform transform;
  const platform::ui::Layer* layer = this;
  for (; layer->superlayer() && (!host || layer != &host->layer()); layer = layer->superlayer()) {
    transform = transform * layer->transformToParent();
  }
  return host && layer == &host->layer() ? transform * host->transformTo(&view) : transform;
}

// Steps down into this layer and back up, so within a superlayer the layer's own position and turn
// cancel out of the result.
QTransform SBAppEditingLayer::superlayerTransformToView(const platform::ui::View& view) const {
  return transformToParent().inverted() * transformToView(view);
}

platform::ui::View* SBAppEditingLayer::frameSpace() const {
  const auto frame = editingFrame();
  return frame ? frame->superview() : nullptr;
}

QList<SBViewTouchPoint> SBAppEditingLayer::editingItemLayerGetEditingFramePoints() const {
  const QRectF box = bounds();
  return {{SBViewTouchPoint::topLeft, {box.left(), box.top()}},
          {SBViewTouchPoint::rotateHandle, {box.right(), box.top()}},
          {SBViewTouchPoint::bottomLeft, {box.left(), box.bottom()}},
          {SBViewTouchPoint::bottomRight, {box.right(), box.bottom()}}};
}

int SBAppEditingLayer::touchEditingFramePointType(QPointF point, double threshold) const {
  const auto frame = editingFrame();
  // Without a frame this is the identity, and the threshold then counts in the layer's own units.
  const QTransform toFrame = frame ? transformToView(*frame) : QTransform();
  const QPointF touch = toFrame.map(point);
  for (const SBViewTouchPoint& corner : editingItemLayerGetEditingFramePoints()) {
    if (distance(toFrame.map(corner.touchPoint()), touch) <= float(threshold)) return corner.pointType();
  }
  return SBViewTouchPoint::body;
}

void SBAppEditingLayer::editingItemLayerTouchBeganWithPoint(QPointF point) {
  originalTouchLocation_ = toLayer(point);
  editingScaleRect_ = bounds();
  touchLocation_ = point;
  isTracking_ = true;
  lastTimeStamp_ = now();
  // A handle that is already grabbed stays grabbed. The search for one runs just when the body is
  // current, the state that ending or cancelling restores.
  if (currentRectPointType_ != SBViewTouchPoint::body) return;
  currentRectPointType_ = touchEditingFramePointType(originalTouchLocation_, handleReach);
  // Notes the angle of the touch as the reference for later moves; nothing turns yet.
  if (currentRectPointType_ == SBViewTouchPoint::rotateHandle) handleLayerRotateWithPoint(point, true);
  editingScaleFactor_ = 1.0;
}

void SBAppEditingLayer::editingItemLayerTouchMovedWithPoint(QPointF point) {
  didBeginTouch_ = false;
  if (!isTracking_) return;
  if (!isDragging_) {
    // The move that crosses the slop sets the starting points and leaves the layer where it is.
    // Dragging or resizing counts from here, so the layer does not jump by the 10 points already
    // travelled.
    if (distance(point, touchLocation_) > float(dragSlop)) {
      touchLocation_ = originalSuperTouchLocation_ = point;
      originalTouchLocation_ = toLayer(point);
      originalScaleRect_ = editingScaleRect_;
      originalScaleCenter_ = position();
      isDragging_ = true;
    }
  } else {
    if (currentRectPointType_ == SBViewTouchPoint::body) {
      // Both points go through the same present transform, which gives the step along the layer's
      // own axes, as editingItemLayerMoveCenterByOffset expects.
      const QPointF offset = toLayer(point) - toLayer(touchLocation_);
      editingItemLayerMoveCenterByOffset({std::floor(offset.x()), std::floor(offset.y())});
    } else if (currentRectPointType_ == SBViewTouchPoint::rotateHandle) {
      handleLayerRotateWithPoint(point, false);
    } else {
      resizeLayerWithPoint(point);
    }
    touchLocation_ = point;
  }
  lastTimeStamp_ = now();
}

void SBAppEditingLayer::editingItemLayerTouchesEnded() {
  // The state is reset before the commit, so a subclass that commits sees no drag in progress.
  editingItemLayerTouchesCancelled();
  editingItemLayerCommitAssetChanges();
}

void SBAppEditingLayer::editingItemLayerTouchesCancelled() {
  currentRectPointType_ = SBViewTouchPoint::body;
  didBeginTouch_ = false;
  isDragging_ = false;
  touchLocation_ = {};
}

void SBAppEditingLayer::editingItemLayerMoveCenterByOffset(QSizeF offset) {
  // The offset is added in layer coordinates and mapped back, so a turned layer still follows the
  // finger: with a quarter turn and no scaling, an offset of (10, 0) adds 10 to the position's y.
  const QPointF centre = toLayer(position()) + QPointF(offset.width(), offset.height());
  setPosition(transformToParent().map(centre));
  followWithFrame();
}

// Puts the frame's centre on the layer's position.
void SBAppEditingLayer::followWithFrame() {
  const auto frame = editingFrame();
  platform::ui::View* space = frameSpace();
  if (!frame || !space) return;
  frame->setCenter(superlayerTransformToView(*space).map(position()));
}

// Measures the drag since the slop was crossed along the layer's axes and passes on half of it,
// because the resize takes the inset off both sides. With a kept ratio, the drag is first reduced
// to its pull towards or away from the opposite corner.
void SBAppEditingLayer::resizeLayerWithPoint(QPointF point) {
  const QPointF q = toLayer(point);
  const QPointF s = toLayer(originalSuperTouchLocation_);
  double dx = std::floor(q.x() - s.x());
  double dy = std::floor(q.y() - s.y());
  if (maintainRatio_) {
    const QRectF box = bounds();
    std::optional<QPointF> anchor;
    QPointF sign;
    if (currentRectPointType_ == SBViewTouchPoint::topLeft) {
      anchor = QPointF(box.width(), box.height()), sign = {1, 1};
    } else if (currentRectPointType_ == SBViewTouchPoint::bottomLeft) {
      anchor = QPointF(box.width(), 0), sign = {1, -1};
    } else if (currentRectPointType_ == SBViewTouchPoint::bottomRight) {
      anchor = QPointF(0, 0), sign = {-1, -1};
    }
    if (anchor && s != *anchor) {
      // The drag projected on the diagonal through the fixed corner.
      const double along = distance(*anchor, s) - distance(*anchor, q);
      // Dragging the bottom right corner of a 100 x 100 layer straight down by 30 changes its
      // distance to the fixed corner from 141.4 to 164.0. That makes `along` -22.6, dx and dy 16,
      // and the offset 8 each way, so the layer grows to 116 x 116.
      const double angle = std::atan2(originalScaleRect_.height(), originalScaleRect_.width());
      dx = std::floor(std::cos(angle) * along) * sign.x();
      dy = std::floor(std::sin(angle) * along) * sign.y();
    }
  }
  resizeLayerByScaleWithOffset({std::ceil(dx / 2), std::ceil(dy / 2)});
}

// Keeps the larger part of the offset and derives the other from the old proportions; the long
// expression comes down to a * d / c. For (10, 2) on 200 x 100 it gives (10, 5). On a tie the
// height leads. Neither old side may be zero.
QSizeF SBAppEditingLayer::computeNewScaledSizeForSizeOffset(QSizeF offset, QSizeF oldSize) {
  const double a = offset.width(), b = offset.height(), c = oldSize.width(), d = oldSize.height();
  if (std::abs(a) > std::abs(b)) return {a, (d + (2 * a - c) * d / c) / 2};
  return {(c + (2 * b - d) * c / d) / 2, b};
}

void SBAppEditingLayer::resizeLayerByScaleWithOffset(QSizeF offset) {
  const QRectF original = originalScaleRect_;
  // Taken once, before bounds and position change: the old centre is mapped in and the new one
  // mapped out by the same transform.
  const QTransform toParent = transformToParent();
  const QPointF centre = toParent.inverted().map(originalScaleCenter_);
  // The inset pair per handle, and which way the centre follows it, so the opposite
  // corner stays put.
  QPointF inset;
  // For the top left handle, an offset of (10, 5) turns 200 x 100 into 180 x 90 and shifts the
  // centre by (10, 5). The right edge then lies at 10 + 90 from the old centre, the same 100 as
  // before.
  QPointF follow;
  switch (currentRectPointType_) {
    case SBViewTouchPoint::topLeft:
      inset = {offset.width(), offset.height()}, follow = {1, 1};
      break;
    case SBViewTouchPoint::bottomLeft:
      inset = {offset.width(), -offset.height()}, follow = {1, -1};
      break;
    case SBViewTouchPoint::bottomRight:
      inset = {-offset.width(), -offset.height()}, follow = {-1, -1};
      break;
    default:
      return;
  }
  if (maintainRatio_) {
    const QSizeF kept = computeNewScaledSizeForSizeOffset({inset.x(), inset.y()}, original.size());
    inset = {kept.width(), kept.height()};
  }
  const QSizeF size(original.width() - 2 * inset.x(), original.height() - 2 * inset.y());
  // A size that is too small is dropped whole, not clamped: the last accepted size stays and
  // editingItemLayerResized is not called. Exactly 50 is accepted.
  if (size.isEmpty() || size.width() < minimumSide || size.height() < minimumSide) return;
  const QPointF newCentre(centre.x() + follow.x() * inset.x(), centre.y() + follow.y() * inset.y());
  editingScaleRect_ = {QPointF(), size};
  setBounds(editingScaleRect_);
  setPosition(toParent.map(newCentre));
  // Comes after setBounds because it reads the new bounds.
  insetContentLayer();
  const auto frame = editingFrame();
  if (platform::ui::View* space = frameSpace(); frame && space) {
    // The superlayer's map leaves out the layer's own turn, which the frame carries in its own
    // transform, so turning does not inflate the frame. At scale 1, a 100 x 80 layer gets a 132 x
    // 112 frame. The rectangle's place is ignored; followWithFrame sets the centre.
    const QRectF grown = superlayerTransformToView(*space).mapRect(bounds()).adjusted(-frameMargin, -frameMargin,
                                                                                      frameMargin, frameMargin);
    frame->setBounds({QPointF(), grown.size()});
    followWithFrame();
  }
  editingItemLayerResized();
}

void SBAppEditingLayer::insetContentLayer() {
  const auto content = contentLayer();
  if (!content) return;
  const QRectF box = bounds();
  // An accepted resize leaves at least 50 a side, so the content keeps at least 10 x 10.
  content->setBounds({0, 0, box.width() - 2 * contentInset, box.height() - 2 * contentInset});
  content->setPosition(box.center());
}

void SBAppEditingLayer::handleLayerRotateWithPoint(QPointF point, bool touchBegan) {
  const QPointF centre = position();
  const float reach = distance(centre, point);
  // A touch exactly on the centre has no direction, and the division below would be by zero.
  if (reach == 0) return;
  // The arc cosine spans 0 to 180 degrees and cannot tell above from below, so the next step
  // decides by y. A touch 45 degrees above the right side gives -45, one 45 degrees below gives
  // 405. Crossing the horizontal therefore adds whole turns, which leave the transform alone and
  // which turnBy takes out of the stored angle.
  const double across = std::acos((point.x() - centre.x()) / reach);
  // The angle of the touch around the centre, clockwise on screen.
  const double angle = wholeDegreesDown(point.y() > centre.y() ? 2 * std::numbers::pi + across : -across);
  if (touchBegan) {
    editingRotationFactor_ = angle;
  } else {
    rotateLayerWithFactor(angle);
  }
  lastTimeStamp_ = now();
}

// Takes an absolute angle and turns by its difference from the last one, so the reference must
// have been set when the touch began.
void SBAppEditingLayer::rotateLayerWithFactor(double radians) {
  turnBy(radians - editingRotationFactor_, TurnNormalisation::Handle);
  editingRotationFactor_ = radians;
}

// Turns layer and frame by the same step, then brings the stored angle to whole degrees. Without a
// frame it stops early and the stored angle stays the plain sum.
void SBAppEditingLayer::turnBy(double delta, TurnNormalisation normalisation) {
  setTransform(turned(transform(), delta));
  rotationFactor_ += delta;
  const auto frame = editingFrame();
  if (!frame) return;
  frame->setTransform(turned(frame->transform(), delta));
  double turn = toDegrees(rotationFactor_);
  if (normalisation == TurnNormalisation::Handle) {
    // Handle angles can jump by nearly two turns, so whole turns go first: -370 becomes -10, then
    // 350.
    if (std::abs(turn) >= 360) turn = std::fmod(turn, 360);
    if (turn < 0) turn += 360;
  } else {
    if (turn < 0) turn += 360;
    if (turn > 360) turn = std::fmod(turn, 360);
  }
  // Rounding to half degrees before cutting absorbs small floating-point losses: 44.8 becomes 45,
  // while 44.7 becomes 44.5 and then 44.
  turn = std::trunc(std::round(turn * 2) / 2);
  // An angle such as 359.9 is rounded up to 360 above, which is stored as 0.
  if (turn == 360) turn = 0;
  rotationFactor_ = toRadians(turn);
}

bool SBAppEditingLayer::editingItemLayerHandleRotationGesture(const platform::ui::RotationGestureRecognizer& gesture) {
  using State = platform::ui::GestureRecognizer::State;
  const State state = gesture.state();
  if (state == State::Ended || state == State::Cancelled) {
    // The next gesture is measured from zero again, so the reference must not carry over.
    editingRotationFactor_ = 0;
    isTracking_ = false;
    currentRectPointType_ = SBViewTouchPoint::body;
    isDragging_ = false;
    touchLocation_ = {};
    return false;
  }
  if (state == State::Began) lastTimeStamp_ = now();
  // After a pause of more than half a second, one event is swallowed to restart the timing. The
  // reference stays as it was, so the next event applies the turn missed here.
  if (now() - lastTimeStamp_ > 0.5) {
    lastTimeStamp_ = now();
    return false;
  }
  const double rotation = wholeDegreesDown(gesture.rotation());
  // The gesture's angle is treated as a running total: readings of 10.4 and then 12.9 degrees turn
  // the layer by 10 and then by 2.
  turnBy(rotation - editingRotationFactor_, TurnNormalisation::Gesture);
  editingRotationFactor_ = rotation;
  if (state == State::Changed) lastTimeStamp_ = now();
  return true;
}

void SBAppEditingLayer::editingItemLayerHandleEditingComplete() {
  if (const auto frame = editingFrame()) frame->removeFromSuperview();
  editingFrame_.reset();
}
