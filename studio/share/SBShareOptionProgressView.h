#pragma once

#include "platform/ui/views/View.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

// The overlay that shows a render's progress with a cancel button. The screens that
// show it own its appearance (hidden, alpha, transform); this is what they set
// inside it. Main thread only.
class SBShareOptionProgressView : public platform::ui::View {
 public:
  virtual platform::ui::Label& titleLabel() = 0;
  virtual platform::ui::Button& cancelButton() = 0;
  // 0 to 1.
  virtual void setProgress(double progress) = 0;
  // The spinning shown while a finished render is being saved.
  virtual void startAnimating() = 0;
  virtual void stopAnimating() = 0;
};
