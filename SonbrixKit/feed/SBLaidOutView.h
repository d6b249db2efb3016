#pragma once

#include "platform/ui/views/View.h"

#include <functional>
#include <utility>

// The root view of a screen built in code that hands each layout pass to its screen.
class SBLaidOutView : public platform::ui::View {
 public:
  SBLaidOutView(const QRectF& frame, std::function<void()> laidOut) : View(frame), laidOut_(std::move(laidOut)) {}
  void layoutSubviews() override {
    View::layoutSubviews();
    laidOut_();
  }

 private:
  std::function<void()> laidOut_;
};
