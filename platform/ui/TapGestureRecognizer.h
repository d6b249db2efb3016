#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform::ui {

// A touch that lifts near where it went down, repeated `numberOfTapsRequired` times.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;

  int numberOfTapsRequired() const { return tapsRequired_; }
  void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps; }

  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;

 private:
  int tapsRequired_ = 1;
};

}  // namespace platform::ui
