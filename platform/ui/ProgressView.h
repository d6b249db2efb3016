/*
 * Holds a progress value and two tints, from which draw paints the bar. The progress changes only
 * through setProgress, which also updates the accessibility value.
 */
#pragma once

#include "platform/ui/View.h"

namespace platform::ui {

// A bar filled to the progress, 0 to 1.
class ProgressView : public View {
 public:
  explicit ProgressView(const QRectF& frame = {});

  double progress() const { return progress_; }
  void setProgress(double progress, bool animated = false);
  QColor progressTintColor() const { return progressTint_; }
  void setProgressTintColor(const QColor& color) { progressTint_ = color; }
  QColor trackTintColor() const { return trackTint_; }
  void setTrackTintColor(const QColor& color) { trackTint_ = color; }

  void draw(QPainter& painter) const override;

 private:
  // Stays within 0 to 1, since draw multiplies the bar's width by it without checking.
  double progress_ = 0;
  QColor progressTint_{0, 122, 255};
  QColor trackTint_{182, 182, 182};
};

}  // namespace platform::ui
