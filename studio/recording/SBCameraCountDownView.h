#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class ImageView;
class Label;
class ShapeLayer;
}  // namespace platform::ui

// A red disc with a number label and a check mark, in front of the camera: the
// camera view shows it, turned green with the check, when a take has been saved,
// and with a spinning wheel from the press of Record until the count-in plays.
// Main thread.
class SBCameraCountDownView : public platform::ui::View {
 public:
  explicit SBCameraCountDownView(const QRectF& frame = {});

  const std::shared_ptr<platform::ui::ShapeLayer>& circleLayer() const { return circleLayer_; }
  platform::ui::Label& countDownLabel() const { return *countDownLabel_; }
  platform::ui::ImageView& checkImageView() const { return *checkImageView_; }
  platform::ui::ActivityIndicatorView& busyIndicator() const { return *busyIndicator_; }
  // Shows the disc with the wheel turning, or hides both.
  void showBusy(bool busy);

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ShapeLayer> circleLayer_;
  std::shared_ptr<platform::ui::Label> countDownLabel_;
  std::shared_ptr<platform::ui::ImageView> checkImageView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> busyIndicator_;
};
