/*
 * Draws the border and corner handles around the layer being edited and passes touches on to it.
 * Touches arrive in the frame's coordinates and are converted to those of the layer's superlayer;
 * the layer then changes itself and moves this frame in return. After moves and rotation events
 * the accessibility elements are refreshed, since the corners may have shifted.
 */
#include "studio/overlays/SBResizeEditingFrame.h"

#include "platform/ui/gestures/RotationGestureRecognizer.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/overlays/SBAppEditingLayer.h"

#include <QPainter>

namespace {
constexpr double handleDiameter = 20;
constexpr double handleDotDiameter = 14;

QRectF circle(QPointF centre, double diameter) {
  return {centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter};
}
}  // namespace

SBResizeEditingFrame::SBResizeEditingFrame(const QRectF& frame)
    : View(frame), rotateImage_(sbBundleImage(QStringLiteral("EditorAdjustRotate"))) {
  setBackgroundColor(Qt::transparent);
  setIsAccessibilityElement(false);
  addGestureRecognizer(std::make_shared<platform::ui::RotationGestureRecognizer>([this](auto& gesture) {
    handleRotationGestureRecognizer(static_cast<platform::ui::RotationGestureRecognizer&>(gesture));
  }));
}

// Links both ways: the frame notes the layer and the layer notes the frame. shared_from_this needs
// a shared_ptr to own the frame already, so this cannot run from the constructor.
void SBResizeEditingFrame::setCurrentEditingLayer(const std::shared_ptr<SBAppEditingLayer>& layer) {
  editingLayer_ = layer;
  if (!layer) return;
  layer->setEditingFrame(std::static_pointer_cast<SBResizeEditingFrame>(shared_from_this()));
  QTransform turn;
  turn.rotateRadians(layer->rotationFactor());
  // The layer's turn is added to the frame's present transform, not put in its place, so the frame
  // should come in unturned.
  setTransform(turn * transform());
}

std::optional<QPointF> SBResizeEditingFrame::inLayerSpace(const platform::ui::Touch& touch) const {
  const auto layer = editingLayer();
  if (!layer) return std::nullopt;
  // The map is built afresh for each touch because the frame itself moves, grows and turns during
  // the drag.
  return layer->superlayerTransformToView(*this).inverted().map(touch.locationIn(*this));
}

void SBResizeEditingFrame::touchesBegan(const platform::ui::Touch& touch) {
  if (const auto point = inLayerSpace(touch)) editingLayer()->editingItemLayerTouchBeganWithPoint(*point);
}

void SBResizeEditingFrame::touchesMoved(const platform::ui::Touch& touch) {
  const auto point = inLayerSpace(touch);
  if (!point) return;
  editingLayer()->editingItemLayerTouchMovedWithPoint(*point);
  accessibilityEditingFramePointsElements();
}

void SBResizeEditingFrame::touchesEnded(const platform::ui::Touch&) {
  if (const auto layer = editingLayer()) layer->editingItemLayerTouchesEnded();
}

void SBResizeEditingFrame::touchesCancelled(const platform::ui::Touch&) {
  if (const auto layer = editingLayer()) layer->editingItemLayerTouchesCancelled();
}

void SBResizeEditingFrame::handleRotationGestureRecognizer(platform::ui::RotationGestureRecognizer& gesture) {
  if (const auto layer = editingLayer()) layer->editingItemLayerHandleRotationGesture(gesture);
  accessibilityEditingFramePointsElements();
}

// The first call creates the body's element and one for each corner. Later calls keep the same
// objects and update them, so references handed out earlier stay current.
SBResizeEditingFrame::Elements SBResizeEditingFrame::accessibilityEditingFramePointsElements() {
  const auto layer = editingLayer();
  if (editingFramePointsAccessibility_.isEmpty()) {
    editingFramePointsAccessibility_ << std::make_shared<SBViewTouchPointAccessibility>(*this, SBViewTouchPoint());
    if (layer) {
      for (const SBViewTouchPoint& corner : layer->editingItemLayerGetEditingFramePoints()) {
        editingFramePointsAccessibility_ << std::make_shared<SBViewTouchPointAccessibility>(*this, corner);
      }
    }
  } else if (layer) {
    const QList<SBViewTouchPoint> corners = layer->editingItemLayerGetEditingFramePoints();
    // Element 0 is the body, so element i belongs to corner i - 1.
    for (qsizetype i = 1; i < editingFramePointsAccessibility_.size() && i <= corners.size(); ++i) {
      editingFramePointsAccessibility_[i]->setEditingTouchPoint(corners[i - 1]);
    }
  }
  // Runs for the body too, as the frame may have moved even where a corner's own point is
  // unchanged.
  for (const auto& element : editingFramePointsAccessibility_)
    element->updateTouchPointAccessibilityWithContainer(*this);
  return {editingFramePointsAccessibility_.begin(), editingFramePointsAccessibility_.end()};
}

void SBResizeEditingFrame::draw(QPainter& painter) const {
  const auto editing = editingLayer();
  if (!editing) return;
  // Frame and layer carry the same turn, so the corners come out upright in the frame's
  // coordinates. The border below relies on that.
  const QTransform toFrame = editing->transformToView(*this);
  QList<QPointF> corners;
  for (const SBViewTouchPoint& corner : editing->editingItemLayerGetEditingFramePoints()) {
    corners << toFrame.map(corner.touchPoint());
  }
  const QColor blue = sbAppBlueColor();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(blue, 2));
  painter.setBrush(Qt::NoBrush);
  // Takes the left and top edges from corner 0, the right edge from corner 1 and the bottom edge
  // from corner 2, which ties it to the order of the corner list.
  painter.drawRect(QRectF(corners[0], QPointF(corners[1].x(), corners[2].y())));
  painter.setPen(QPen(blue, 1));
  for (qsizetype type = 0; type < corners.size(); ++type) {
    // The position in the list doubles as the handle's type.
    const bool rotates = type == SBViewTouchPoint::rotateHandle;
    painter.setBrush(rotates ? blue : QColor(Qt::white));
    painter.drawEllipse(circle(corners[type], handleDiameter));
    painter.setBrush(blue);
    // The 14 point dot inside the 20 point disc leaves a white ring 3 points wide on the resize
    // handles; the rotation handle is blue throughout.
    painter.drawEllipse(circle(corners[type], handleDotDiameter));
    if (rotates && !rotateImage_.isNull()) {
      // The picture is as wide as the disc and sits one point below its centre.
      painter.drawImage(QRectF(corners[type].x() - 10, corners[type].y() - 9, 20, 20), rotateImage_);
    }
  }
  painter.restore();
}
