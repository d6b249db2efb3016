#pragma once

#include "platform/ui/views/View.h"

#include <QColor>

namespace platform::ui {
class ImageView;
}

class SBColorHSVView;

// Told when the wheel's colour changes. Main thread.
class SBColorHSVViewDelegate {
 public:
  virtual ~SBColorHSVViewDelegate() = default;
  // While the finger moves.
  virtual void sbColorHSVViewDidUpdateColorForMove(SBColorHSVView& view) = 0;
  // When the finger lifts.
  virtual void sbColorHSVViewDidUpdateColor(SBColorHSVView& view) = 0;
};

// The colour wheel: hue by angle (red to the right of the centre, growing
// counter-clockwise), saturation by the distance from the centre, always at full
// brightness. The wheel is a square view; its bitmap is drawn once, at one pixel
// per point, and picking only moves the marker. Main thread.
class SBColorHSVView : public platform::ui::View {
 public:
  explicit SBColorHSVView(const QRectF& frame);
  ~SBColorHSVView() override;

  platform::ui::ImageView& hsvImage() const { return *hsvImage_; }
  // The selection marker.
  platform::ui::ImageView& colorPicker() const { return *colorPicker_; }
  // Degrees from 0 up to 360.
  double hueValue() const { return hueValue_; }
  double saturationValue() const { return saturationValue_; }
  // The picked colour at full brightness, opaque.
  QColor currentColor() const;
  // Shows the hue and saturation of `colour` (its brightness is dropped); an invalid
  // colour is ignored.
  void setCurrentColor(const QColor& colour);
  // Picks at `point` (this view's coordinates); false, and nothing changes, outside the disc.
  bool updateColorForPoint(const QPointF& point);

  // Not owned; null for none.
  void setColorDelegate(SBColorHSVViewDelegate* delegate) { colorDelegate_ = delegate; }

  // A touch picks as it moves and when it lifts; beginning and cancelling do nothing.
  void touchesBegan(const platform::ui::Touch&) override {}
  void touchesMoved(const platform::ui::Touch& touch) override;
  void touchesEnded(const platform::ui::Touch& touch) override;
  void touchesCancelled(const platform::ui::Touch&) override {}

 private:
  void setAccessibilityValueForComponents();

  std::shared_ptr<platform::ui::ImageView> hsvImage_;
  std::shared_ptr<platform::ui::ImageView> colorPicker_;
  double hueValue_ = 0;
  double saturationValue_ = 0;
  double redValue_ = 1;
  double greenValue_ = 1;
  double blueValue_ = 1;
  SBColorHSVViewDelegate* colorDelegate_ = nullptr;
};
