#pragma once

#include "platform/ui/views/Font.h"

#include <QColor>

namespace platform::ui {

// The look shared by navigation bars and toolbars.
struct BarStyle {
  enum class Kind { Default, Black };
  Kind kind = Kind::Default;
  QColor barTintColor = QColor(247, 247, 247);
  QColor tintColor = QColor(0, 122, 255);
  bool translucent = true;
};

}  // namespace platform::ui
