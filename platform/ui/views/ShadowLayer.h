#pragma once

#include "platform/ui/views/Layer.h"

namespace platform::ui {

// A layer that, without a shadow path, casts its shadow in the shape of what it
// draws: its contents image (and, in subclasses, their own drawing).
class ShadowLayer : public Layer {
 public:
  void drawContent(QPainter& painter) const override;
  // Whether the shadow takes the shape of the drawing rather than of the path.
  bool castsDrawingShadow() const { return castsShadow() && shadowPath().isEmpty(); }
};

}  // namespace platform::ui
