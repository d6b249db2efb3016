#pragma once

#include "platform/ui/controls/Control.h"

#include <QImage>

namespace platform::ui {

// A value between a minimum and a maximum picked by dragging along a track; sends
// ValueChanged while it moves (or only on release when not continuous).
class Slider : public Control {
 public:
  explicit Slider(const QRectF& frame = {});

  double value() const { return value_; }
  void setValue(double value, bool animated = false);
  double minimumValue() const { return minimum_; }
  void setMinimumValue(double minimum);
  double maximumValue() const { return maximum_; }
  void setMaximumValue(double maximum);
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool continuous) { continuous_ = continuous; }
  QColor minimumTrackTintColor() const { return minimumTint_; }
  void setMinimumTrackTintColor(const QColor& color) { minimumTint_ = color; }
  QColor maximumTrackTintColor() const { return maximumTint_; }
  void setMaximumTrackTintColor(const QColor& color) { maximumTint_ = color; }
  // Pictures beside the track's two ends; the track gives up their room. Null: none.
  const QImage& minimumValueImage() const { return minimumValueImage_; }
  void setMinimumValueImage(const QImage& image) { minimumValueImage_ = image; }
  const QImage& maximumValueImage() const { return maximumValueImage_; }
  void setMaximumValueImage(const QImage& image) { maximumValueImage_ = image; }
  // Pictures stretched along the track's two parts, left and right of the thumb,
  // keeping `cap` points at their outer end; null: the tint colours.
  void setMinimumTrackImage(const QImage& image, double cap = 0);
  const QImage& minimumTrackImage() const { return minimumTrackImage_; }
  void setMaximumTrackImage(const QImage& image, double cap = 0);
  const QImage& maximumTrackImage() const { return maximumTrackImage_; }
  // Null: the round white thumb.
  const QImage& thumbImage() const { return thumbImage_; }
  void setThumbImage(const QImage& image) { thumbImage_ = image; }

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void draw(QPainter& painter) const override;

 private:
  // Moves the value under the touch; true when it changed.
  bool track(const Touch& touch);
  // Where the thumb's centre runs, between the value images.
  double trackLeft() const;
  double trackRight() const;

  double value_ = 0;
  double valueAtTouchDown_ = 0;
  double minimum_ = 0;
  double maximum_ = 1;
  bool continuous_ = true;
  QColor minimumTint_{0, 122, 255};
  QColor maximumTint_{182, 182, 182};
  QImage minimumValueImage_;
  QImage maximumValueImage_;
  QImage minimumTrackImage_;
  QImage maximumTrackImage_;
  double minimumTrackCap_ = 0;
  double maximumTrackCap_ = 0;
  QImage thumbImage_;
};

}  // namespace platform::ui
