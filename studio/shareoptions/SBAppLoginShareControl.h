#pragma once

#include "platform/ui/controls/Control.h"

#include <memory>

namespace platform::ui {
class ImageView;
class Label;
class ShapeLayer;
}  // namespace platform::ui

// The sign-in-before-share screen's way to keep the project without an account: the
// photo-library picture in a white ring over "Skip & Save". Main thread.
class SBAppLoginShareControl : public platform::ui::Control {
 public:
  static constexpr double ringSide = 54;

  explicit SBAppLoginShareControl(const QRectF& frame = {});

  platform::ui::ImageView& shareImage() const { return *shareImage_; }
  platform::ui::Label& shareLabel() const { return *shareLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> shareImage_;
  std::shared_ptr<platform::ui::Label> shareLabel_;
  std::shared_ptr<platform::ui::ShapeLayer> circleLayer_;
};
