#pragma once

#include "studio/common/SBProgressOverlayView.h"

#include <memory>

namespace platform::foundation {
class Timer;
}
namespace platform::ui {
class Button;
class ImageView;
class Label;
class ShapeLayer;
}  // namespace platform::ui

// The rounded dark loading and progress overlay: a ring around a centre image, a
// label under it and a cancel button for callers to wire. The ring either spins (a
// tenth of the circle going round every 0.75 s) or is drawn up to a progress value
// over a grey track. Main thread only.
class SBVocalyneProgressView : public SBProgressOverlayView {
 public:
  static constexpr QSizeF defaultSize{140, 140};
  // One turn of the spinning arc, in seconds.
  static constexpr double spinDuration = 0.75;

  explicit SBVocalyneProgressView(const QRectF& frame = {QPointF(), defaultSize});
  ~SBVocalyneProgressView() override;

  platform::ui::ImageView& imageView() const { return *imageView_; }
  platform::ui::Label& progressLabel() const { return *progressLabel_; }
  platform::ui::Button& cancelButton() const { return *cancelButton_; }
  platform::ui::ShapeLayer& progressRing() const { return *progressRing_; }
  platform::ui::ShapeLayer& trackRing() const { return *trackRing_; }

  // 0 to 1: how far the ring is drawn; read out as a whole percentage, truncated.
  void setProgress(double progress) override;
  // Starts the spinning arc unless it already spins.
  void startAnimating() override;
  void stopAnimating() override;
  bool isAnimating() const;
  void setProgressText(const QString& text) override;

  void layoutSubviews() override;

 private:
  void updateAnimationForCircle();
  void advanceSpin();

  std::shared_ptr<platform::ui::ImageView> imageView_;
  std::shared_ptr<platform::ui::Label> progressLabel_;
  std::shared_ptr<platform::ui::Button> cancelButton_;
  std::shared_ptr<platform::ui::ShapeLayer> trackRing_;
  std::shared_ptr<platform::ui::ShapeLayer> progressRing_;
  std::shared_ptr<platform::foundation::Timer> spin_;
  double spinPhase_ = 0;
};
