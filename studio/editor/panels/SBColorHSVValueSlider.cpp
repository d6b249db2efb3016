/*
 * Keeps a hue and saturation fixed while the position along the track sets the brightness. The end
 * colour supplies the hue and saturation, a touch supplies the brightness, and both paths
 * recompute the RGB components that the base slider reports as its current colour.
 */
#include "studio/editor/panels/SBColorHSVValueSlider.h"

#include "platform/ui/views/ImageView.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/editor/panels/SBColorComponentsText.h"

SBColorHSVValueSlider::SBColorHSVValueSlider(const QRectF& frame) : SBColorSlider(frame) {
  setBeginColor(QColor::fromRgbF(0, 0, 0, 1));
  setEndColor(QColor::fromRgbF(1, 1, 1, 1));
}

void SBColorHSVValueSlider::setEndColor(const QColor& colour) {
  SBColorSlider::setEndColor(colour);
  if (!colour.isValid()) return;
  const QColor rgb = colour.toRgb();
  double hue = 0, saturation = 0, ignoredValue = 0;
  RGBToHSV(int(rgb.redF() * 255), int(rgb.greenF() * 255), int(rgb.blueF() * 255), hue, saturation, ignoredValue);
  // The end colour's own brightness is dropped and the slider's kept: pure red at brightness 0.5
  // gives components 0.5, 0, 0.
  setHSV(hue, saturation, brightnessValue());
  double red = 0, green = 0, blue = 0;
  HSVToRGB(hue, saturation, brightnessValue(), red, green, blue);
  setComponents(red, green, blue);
  fillThumb(QColor::fromRgbF(red, green, blue, 1));
}

void SBColorHSVValueSlider::setCurrentColor(const QColor& colour) {
  if (!colour.isValid()) return;
  SBColorSlider::setCurrentColor(colour);
  // Must follow the base call, which copies the colour's alpha.
  setAlphaValue(1);
  fillThumb(QColor::fromRgbF(redValue(), greenValue(), blueValue(), 1));
  const QRectF area = bounds();
  // At width 180 a brightness of 0.5 puts the thumb at 10 + 0.5 * 160 = 90.
  colorPicker().setCenter(QPointF(10 + brightnessValue() * (area.width() - 20), area.height() / 2));
  setAccessibilityValueForComponents();
}

bool SBColorHSVValueSlider::updateColorForPoint(const QPointF& point) {
  const QRectF area = bounds();
  double x = point.x();
  if (x < 10) {
    // The exact comparison works because clamping to x = 10 yields exactly 0, as the far end
    // yields exactly 1.
    if (brightnessValue() == 0) return false;
    x = 10;
  } else if (x > area.width() - 10) {
    if (brightnessValue() == 1) return false;
    x = area.width() - 10;
  }
  const double brightness = (x - 10) / (area.width() - 20);
  // The stored hue is reused, not derived from RGB, so it survives a drag to black and back.
  setHSV(hueValue(), saturationValue(), brightness);
  double red = 0, green = 0, blue = 0;
  HSVToRGB(hueValue(), saturationValue(), brightness, red, green, blue);
  setComponents(red, green, blue);
  setAccessibilityValueForComponents();
  colorPicker().setCenter(QPointF(x, area.height() / 2));
  return true;
}

void SBColorHSVValueSlider::setAccessibilityValueForComponents() {
  setAccessibilityValue(sbColorComponentsAccessibilityValue(redValue(), greenValue(), blueValue()));
}
