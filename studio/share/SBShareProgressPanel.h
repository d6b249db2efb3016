#pragma once

#include "platform/ui/views/View.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

// What the screens that render for a share use of a progress panel: a title, the
// progress and a cancel button for them to wire. The screens show and hide the panel
// themselves (hidden flag, alpha, transform). Main thread only.
class SBShareProgressPanel : public platform::ui::View {
 public:
  virtual platform::ui::Label& titleLabel() = 0;
  virtual platform::ui::Button& cancelButton() = 0;
  // 0 to 1.
  virtual void setProgress(double progress) = 0;
};
