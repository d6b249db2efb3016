#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

// The record options: re-record the cell, or add to its recording. Placed by
// the screen's layout; no operation of the screen shows it. Main thread.
class SBCameraMenuOverlayView : public platform::ui::View {
 public:
  explicit SBCameraMenuOverlayView(const QRectF& frame = {});

  void awakeFromNib();

  platform::ui::Label& titleLabel() const { return *titleLabel_; }
  // Option buttons with an icon and a two-line text.
  platform::ui::Button& recordNewButton() const { return *recordNewButton_; }
  platform::ui::Button& stitchButton() const { return *stitchButton_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Button> recordNewButton_;
  std::shared_ptr<platform::ui::Button> stitchButton_;
};
