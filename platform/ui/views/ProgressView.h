/*
 * Keeps a fraction and two colours that callers set and draw reads, and reports a fixed height for
 * whatever width it is offered.
 */
#pragma once

#include "platform/ui/views/View.h"

#include <QColor>

namespace platform::ui {

// A thin horizontal bar filled from the left to the progress (0 to 1).
class ProgressView : public View {
 public:
  static constexpr double defaultHeight = 2;

  explicit ProgressView(const QRectF& frame = {0, 0, 100, defaultHeight});

  double progress() const { return progress_; }
  // Values outside 0 to 1 are clamped, so 1.5 is stored as 1 and the fill cannot outgrow the
  // track.
  void setProgress(double progress);
  QColor progressTintColor() const { return progressTint_; }
  void setProgressTintColor(const QColor& color) { progressTint_ = color; }
  QColor trackTintColor() const { return trackTint_; }
  void setTrackTintColor(const QColor& color) { trackTint_ = color; }

  QSizeF sizeThatFits(const QSizeF& size) const override { return {size.width(), defaultHeight}; }
  void draw(QPainter& painter) const override;

 private:
  double progress_ = 0;
  QColor progressTint_{0, 122, 255};
  QColor trackTint_{182, 182, 182};
};

}  // namespace platform::ui
