#pragma once

#include "platform/ui/controls/Button.h"

#include <QColor>

// A button with one background colour at rest and another while pressed. Setting a
// colour shows from the next press or release; an invalid colour shows no background.
class SBControlButton : public platform::ui::Button {
 public:
  using Button::Button;

  QColor sbButtonBackgroundColor;
  QColor sbButtonHighlightedBackgroundColor;

  void setHighlighted(bool highlighted) override;
};
