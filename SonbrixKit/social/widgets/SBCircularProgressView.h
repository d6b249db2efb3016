#pragma once

#include "SonbrixKit/core/foundation/SBTimer.h"
#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Label;
class ShapeLayer;
}  // namespace platform::ui

// A ring showing an upload's or download's progress as a red arc over a dark disc,
// with the percentage in a label the owner supplies; or, while no amount is known, a
// spinning arc. Main thread only.
class SBCircularProgressView : public platform::ui::View {
 public:
  // One turn of the spinning arc.
  static constexpr double spinSeconds = 0.75;

  explicit SBCircularProgressView(const QRectF& frame = {});

  // The label to show the percentage in, styled here; it must live as long as this view.
  void setProgressLabel(std::weak_ptr<platform::ui::Label> label);
  double progress() const { return progress_; }
  // 0 to 1; the label shows the whole percent below it, "42%" for 0.426.
  void setProgress(double progress);
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return spinTimer_ != nullptr; }

  platform::ui::ShapeLayer& circleLayer() const { return *circleLayer_; }
  void layoutSubviews() override;

 private:
  void updateAnimationForCircle();

  std::weak_ptr<platform::ui::Label> progressLabel_;
  std::shared_ptr<platform::ui::ShapeLayer> circleLayer_;
  std::shared_ptr<platform::ui::ShapeLayer> backCircleLayer_;
  std::unique_ptr<SBTimer> spinTimer_;
  double progress_ = 0;
  double spinPhase_ = 0;
};
