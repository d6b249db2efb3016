#pragma once

#include "studio/editor/panels/SBColorSlider.h"

// The brightness slider of the colour picker: its track runs from black to the wheel's
// colour (the end colour), and a pick keeps that colour's hue and saturation at the
// brightness under the finger, 10 points inside each end. Main thread.
class SBColorHSVValueSlider : public SBColorSlider {
 public:
  explicit SBColorHSVValueSlider(const QRectF& frame);

  // Also takes the hue and saturation of `colour` and fills the thumb with them at
  // the slider's brightness.
  void setEndColor(const QColor& colour) override;
  // Moves the thumb to the colour's brightness; opaque.
  void setCurrentColor(const QColor& colour) override;
  // Beyond an end the thumb stays 10 points inside it; false once the brightness is
  // already at that end.
  bool updateColorForPoint(const QPointF& point) override;

 private:
  void setAccessibilityValueForComponents();
};
