#pragma once

#include "platform/ui/views/View.h"

namespace platform::ui {
class Label;
}

// What the editor host view shows and hides of the trim menu of the take and
// guide-video confirmations: the project trimmer (`timeControl`), the clip trim menu
// (`trimClipTimeControl`) and the two time labels. The trim menu derives from it.
class SBEditorTrimMenuView : public platform::ui::View {
 public:
  using platform::ui::View::View;

  virtual platform::ui::View& timeControlView() = 0;
  virtual platform::ui::View& trimClipTimeControlView() = 0;
  virtual platform::ui::Label& seekTimeLabel() = 0;
  virtual platform::ui::Label& endTimeLabel() = 0;
  // Whether the project trimmer's strip is being dragged or still decelerating.
  virtual bool isTimeControlMoving() const = 0;
};
