/*
 * Turns the state of the edited layer into what a screen reader hears and where it finds each
 * handle. An update looks up the layer through the frame, picks the label by handle type, then
 * sets an area and a value: the centre for the body, the angle for the rotate handle and the size
 * for the other corners. Nothing is observed here, so texts and areas stay as they are until the
 * next update call.
 */
#include "studio/overlays/SBViewTouchPointAccessibility.h"

#include "platform/foundation/Localization.h"
#include "studio/overlays/SBAppEditingLayer.h"
#include "studio/overlays/SBResizeEditingFrame.h"

#include <cmath>
#include <numbers>

namespace {
QString viewTouchPointAccessibilityLocalized(const char* key) {
  return platform::foundation::Localization::localizedString(QString::fromUtf8(key));
}

// Codes outside the four corners, the body's among them, get the centre label.
QString labelFor(int pointType) {
  switch (pointType) {
    case SBViewTouchPoint::topLeft:
      return viewTouchPointAccessibilityLocalized("Watermark, top left corner, double tap and drag to adjust size");
    case SBViewTouchPoint::rotateHandle:
      return viewTouchPointAccessibilityLocalized("Watermark, rotate frame, double tap and drag to rotate");
    case SBViewTouchPoint::bottomLeft:
      return viewTouchPointAccessibilityLocalized("Watermark, bottom left corner, double tap and drag to adjust size");
    case SBViewTouchPoint::bottomRight:
      return viewTouchPointAccessibilityLocalized("Watermark, bottom right corner,double tap and drag to adjust size");
    default:
      return viewTouchPointAccessibilityLocalized("Watermark, center position, double tap and drag to adjust");
  }
}

// Numbers are cut towards zero, not rounded, so a width of 120.9 is read as 120.
QString pair(const char* first, double a, const char* second, double b) {
  return QStringLiteral("%1: %2, %3: %4")
      .arg(viewTouchPointAccessibilityLocalized(first))
      .arg(int(a))
      .arg(viewTouchPointAccessibilityLocalized(second))
      .arg(int(b));
}
}  // namespace

SBViewTouchPointAccessibility::SBViewTouchPointAccessibility(SBResizeEditingFrame& container, SBViewTouchPoint point)
    : AccessibilityElement(container), editingTouchPoint_(point) {
  setAccessibilityTraits(platform::ui::AccessibilityTraitUpdatesFrequently);
}

void SBViewTouchPointAccessibility::updateTouchPointAccessibilityWithContainer(const SBResizeEditingFrame& container) {
  const auto layer = container.editingLayer();
  if (!layer) return;
  const int type = editingTouchPoint_.pointType();
  setAccessibilityLabel(labelFor(type));
  if (type == SBViewTouchPoint::body) {
    // The body takes the whole editing frame as its area, so it lies under all the corner areas.
    setAccessibilityFrameInContainerSpace(container.bounds());
    setAccessibilityValue(pair("Center X", layer->position().x(), "Center Y", layer->position().y()));
    return;
  }
  // The handle's point is kept in the layer's own coordinates. Mapping it through the layer's
  // transform keeps the area on the corner when the layer is moved or turned.
  const QPointF corner = layer->transformToView(container).map(editingTouchPoint_.touchPoint());
  // A 20 by 20 square centred on the corner: a corner at (100, 50) gives a square from (90, 40) to
  // (110, 60).
  setAccessibilityFrameInContainerSpace(QRectF(corner.x() - 10, corner.y() - 10, 20, 20));
  if (type == SBViewTouchPoint::rotateHandle) {
    // Radians to whole degrees, cut towards zero: 0.5 is about 28.6 degrees and is read as 28.
    const int turn = int(layer->rotationFactor() * 180 / std::numbers::pi);
    setAccessibilityValue(QStringLiteral("%1 %2 %3")
                              .arg(viewTouchPointAccessibilityLocalized("Rotation"))
                              .arg(turn)
                              .arg(viewTouchPointAccessibilityLocalized("Degrees")));
  } else {
    setAccessibilityValue(pair("Width", layer->bounds().width(), "Height", layer->bounds().height()));
  }
}
