/*
 * Draws a hue and saturation disc once and converts between positions on it and colours. Touches
 * turn a point into hue and saturation, while setCurrentColor goes the other way and places the
 * marker. Both directions and the bitmap must share one geometry, with the angle measured from the
 * right and y pointing up, or the marker would sit on a colour other than the one reported.
 */
#include "studio/editor/panels/SBColorHSVView.h"

#include "platform/ui/accessibility/AccessibilityTraits.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/ShapeLayer.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/editor/panels/SBColorComponentsText.h"

#include <QImage>
#include <QPainterPath>

#include <cmath>

using namespace platform::ui;

namespace {
constexpr double colorHSVDegreesPerRadian = 57.29577951308232;

// The wheel at one pixel per point: n x n pixels, red, green, blue and alpha, not
// premultiplied; transparent outside the disc.
QImage colorHSVWheelBitmap(int n) {
  QImage bitmap(n, n, QImage::Format_RGBA8888);
  const int h = n / 2;
  const float step = 1.0f / float(h);
  for (int i = 0; i < n; ++i) {
    uchar* row = bitmap.scanLine(i);
    for (int j = 0; j < n; ++j) {
      uchar* pixel = row + j * 4;
      // Rows run downwards, so y is flipped. With n = 180, h is 90, and row 45, column 90 gives x
      // = 0, y = 0.5: hue 90, saturation 0.5.
      const double y = float(h - i) * step;
      const double x = float(j - h) * step;
      const double d = std::sqrt(x * x + y * y);
      if (d > 1) {
        pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
        continue;
      }
      double hue = std::atan2(y, x) * colorHSVDegreesPerRadian;
      // atan2 gives -180 to 180 degrees; the lower half is shifted up, so -90 becomes 270.
      if (y < 0) hue += 360;
      double red = 0, green = 0, blue = 0;
      HSVToRGB(hue, d, 1, red, green, blue);
      pixel[0] = uchar(red * 255);
      pixel[1] = uchar(green * 255);
      pixel[2] = uchar(blue * 255);
      pixel[3] = 255;
    }
  }
  return bitmap;
}
}  // namespace

SBColorHSVView::SBColorHSVView(const QRectF& frame)
    : View(frame), hsvImage_(std::make_shared<ImageView>()), colorPicker_(std::make_shared<ImageView>()) {
  const QRectF area = bounds();
  hsvImage_->setFrame(area);
  hsvImage_->setImage(colorHSVWheelBitmap(int(area.width())));
  // The wheel image and the marker take no touches, which leaves them to this view's own handlers.
  hsvImage_->setUserInteractionEnabled(false);
  addSubview(hsvImage_);
  auto circle = std::make_shared<ShapeLayer>();
  circle->setFrame(area);
  QPainterPath outline;
  outline.addEllipse(area);
  circle->setPath(outline);
  circle->setFillColor(Qt::transparent);
  circle->setStrokeColor(Qt::gray);
  circle->setLineWidth(2);
  layer().addSublayer(circle);

  const QImage marker = sbBundleImage(QStringLiteral("ColorPicker"));
  colorPicker_->setImage(marker);
  // A missing marker image still gets a 24 point frame, so that centring works the same.
  colorPicker_->setFrame(QRectF(QPointF(), marker.isNull() ? QSizeF(24, 24) : QSizeF(marker.size())));
  colorPicker_->setCenter(area.center());
  colorPicker_->setUserInteractionEnabled(false);
  // Added after the wheel and its ring so that the marker is drawn above them.
  addSubview(colorPicker_);

  setBackgroundColor(Qt::transparent);
  setIsAccessibilityElement(true);
  setAccessibilityTraits(AccessibilityTraitAllowsDirectInteraction);
}

SBColorHSVView::~SBColorHSVView() = default;

QColor SBColorHSVView::currentColor() const { return QColor::fromRgbF(redValue_, greenValue_, blueValue_, 1); }

void SBColorHSVView::setCurrentColor(const QColor& colour) {
  if (!colour.isValid()) return;
  const QColor rgb = colour.toRgb();
  double value = 0;
  RGBToHSV(int(rgb.redF() * 255), int(rgb.greenF() * 255), int(rgb.blueF() * 255), hueValue_, saturationValue_, value);
  // Brightness is replaced by 1, so a grey or black, having saturation 0, becomes white at the
  // centre of the wheel.
  HSVToRGB(hueValue_, saturationValue_, 1, redValue_, greenValue_, blueValue_);
  const double width = bounds().width();
  const double height = bounds().height();
  const double radians = hueValue_ / colorHSVDegreesPerRadian;
  // The inverse of the picking formula: at width and height 180, hue 90 and saturation 0.5 land on
  // (90, 45). The sine is subtracted because view coordinates grow downwards.
  colorPicker_->setCenter(QPointF((width + std::cos(radians) * saturationValue_ * width) / 2,
                                  height / 2 - std::sin(radians) * saturationValue_ * width / 2));
  setAccessibilityValueForComponents();
}

bool SBColorHSVView::updateColorForPoint(const QPointF& point) {
  const double width = bounds().width();
  const double height = bounds().height();
  if (std::hypot(point.x() - width / 2, point.y() - height / 2) > width / 2) return false;
  // Truncated to match the whole-number radius of the bitmap. At width 181 the radius is 90, so a
  // point 90.5 to the right of that centre passes the check above but gives saturation 1.006 and
  // is refused below.
  const double radius = std::trunc(width / 2);
  const double nx = (point.x() - radius) / radius;
  const double ny = (radius - point.y()) / radius;
  const double saturation = std::sqrt(nx * nx + ny * ny);
  if (saturation > 1) return false;
  double hue = std::atan2(ny, nx) * colorHSVDegreesPerRadian;
  if (ny < 0) hue += 360;
  // State is written only after both range checks, which is why a refused point leaves the
  // previous pick whole. The accessibility value is left to the touch handlers.
  hueValue_ = hue;
  saturationValue_ = saturation;
  HSVToRGB(hue, saturation, 1, redValue_, greenValue_, blueValue_);
  colorPicker_->setCenter(point);
  return true;
}

void SBColorHSVView::setAccessibilityValueForComponents() {
  setAccessibilityValue(sbColorComponentsAccessibilityValue(redValue_, greenValue_, blueValue_));
}

void SBColorHSVView::touchesMoved(const Touch& touch) {
  if (!updateColorForPoint(touch.locationIn(*this))) return;
  setAccessibilityValueForComponents();
  // Told last, so the delegate can read the new colour from the view.
  if (colorDelegate_) colorDelegate_->sbColorHSVViewDidUpdateColorForMove(*this);
}

void SBColorHSVView::touchesEnded(const Touch& touch) {
  if (!updateColorForPoint(touch.locationIn(*this))) return;
  setAccessibilityValueForComponents();
  if (colorDelegate_) colorDelegate_->sbColorHSVViewDidUpdateColor(*this);
}
