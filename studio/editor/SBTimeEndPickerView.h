#pragma once

#include "platform/ui/views/ImageView.h"

// The project trimmer's end handle: its right edge marks where the new take ends.
class SBTimeEndPickerView : public platform::ui::ImageView {
 public:
  // The handle's blue, also the trimmer's outline.
  static QColor trimBlue() { return QColor(0, 151, 255); }

  SBTimeEndPickerView();
};
