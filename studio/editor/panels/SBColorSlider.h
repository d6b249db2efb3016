#pragma once

#include "platform/ui/controls/Control.h"

#include <QColor>

namespace platform::ui {
class GradientLayer;
class ImageView;
class Layer;
}  // namespace platform::ui

// A horizontal gradient track from a begin colour to an end colour, 10 points inside
// each end, with a thumb filled with the current colour. Dragging sends value-changed
// while the thumb moves and touch-up-inside when the touch ends or is cancelled. Its
// subclasses decide what a touch picks. Main thread.
class SBColorSlider : public platform::ui::Control {
 public:
  static constexpr QSizeF thumbSize{17, 32};
  // A touch that ends later than this after the last move is not picked again.
  static constexpr double releasePickWindowSeconds = 0.5;

  explicit SBColorSlider(const QRectF& frame);
  ~SBColorSlider() override;

  platform::ui::ImageView& colorPicker() const { return *colorPicker_; }
  platform::ui::GradientLayer& brightnessLayer() const { return *brightnessLayer_; }
  double hueValue() const { return hueValue_; }
  double saturationValue() const { return saturationValue_; }
  double brightnessValue() const { return brightnessValue_; }
  double redValue() const { return redValue_; }
  double greenValue() const { return greenValue_; }
  double blueValue() const { return blueValue_; }
  double alphaValue() const { return alphaValue_; }
  void setAlphaValue(double alpha) { alphaValue_ = alpha; }

  QColor beginColor() const { return beginColor_; }
  virtual void setBeginColor(const QColor& colour);
  QColor endColor() const { return endColor_; }
  virtual void setEndColor(const QColor& colour);
  QColor currentColor() const;
  // Takes the components of `colour`; an invalid colour is ignored.
  virtual void setCurrentColor(const QColor& colour);
  // Picks at `point` (the slider's own coordinates); true when the colour changed.
  virtual bool updateColorForPoint(const QPointF& point);

  void touchesBegan(const platform::ui::Touch& touch) override;
  void touchesMoved(const platform::ui::Touch& touch) override;
  void touchesEnded(const platform::ui::Touch& touch) override;
  void touchesCancelled(const platform::ui::Touch& touch) override;

 protected:
  void setComponents(double red, double green, double blue) {
    redValue_ = red;
    greenValue_ = green;
    blueValue_ = blue;
  }
  void setHSV(double hue, double saturation, double brightness) {
    hueValue_ = hue;
    saturationValue_ = saturation;
    brightnessValue_ = brightness;
  }
  void fillThumb(const QColor& colour);

 private:
  void updateGradient();

  std::shared_ptr<platform::ui::Layer> checkerLayer_;
  std::shared_ptr<platform::ui::GradientLayer> brightnessLayer_;
  std::shared_ptr<platform::ui::ImageView> colorPicker_;
  double hueValue_ = 0;
  double saturationValue_ = 0;
  double brightnessValue_ = 1;
  double redValue_ = 0;
  double greenValue_ = 0;
  double blueValue_ = 0;
  double alphaValue_ = 1;
  QColor beginColor_;
  QColor endColor_;
  double lastTimeStamp_ = 0;
  bool isDragging_ = false;
};
