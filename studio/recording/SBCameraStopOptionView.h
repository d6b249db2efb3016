#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Button;
}

// What to do with a take of acceptable length just saved: Continue (preview and
// accept it) or Redo. Main thread.
class SBCameraStopOptionView : public platform::ui::View {
 public:
  explicit SBCameraStopOptionView(const QRectF& frame = {});

  void awakeFromNib();

  platform::ui::Button& previewButton() const { return *previewButton_; }
  platform::ui::Button& discardButton() const { return *discardButton_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Button> previewButton_;
  std::shared_ptr<platform::ui::Button> discardButton_;
};
