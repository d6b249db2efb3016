#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

#include <memory>

namespace platform::foundation {
class Timer;
}

namespace platform::ui {

// A touch that lifts near where it went down, repeated `numberOfTapsRequired` times.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  ~TapGestureRecognizer() override;

  int numberOfTapsRequired() const { return tapsRequired_; }
  void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps; }

  // Whether the taps so far (the touch's tap count) complete this tap gesture.
  bool completes(int tapCount) const { return tapCount > 0 && tapCount % tapsRequired_ == 0; }

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void reset() override;
  bool isWaitingToRecognize() const override { return pending_ != nullptr; }

 private:
  int tapsRequired_ = 1;
  // A tap waiting for the recogniser it depends on to fail (to get no further tap in time).
  std::shared_ptr<foundation::Timer> pending_;
};

}  // namespace platform::ui
