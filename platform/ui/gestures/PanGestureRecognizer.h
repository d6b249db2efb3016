#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

namespace platform::ui {

// A drag: begins once the touch has moved past a small threshold, reports its
// translation from the start while it moves, ends when the touch lifts.
class PanGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;

  // Translation in `view`'s coordinates (null: the recogniser's view).
  QPointF translationInView(const View* view) const;
  void setTranslation(const QPointF& translation, const View* view);

  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;

 private:
  QPointF origin_;
};

}  // namespace platform::ui
