#pragma once

#include "platform/ui/views/PopTipView.h"

#include <memory>

// The studio's hint bubble: blue with a 2-point blue border, bold 14-point light
// text left aligned with 8-point insets, appearing over 0.7 s, closed by a tap on
// it. `dismissed` runs after such a tap. Main thread only.
class SBAppTipView {
 public:
  // The widest a tip's text is wrapped to, in points.
  static constexpr double maximumWidth = 200;

  static std::shared_ptr<platform::ui::PopTipView> make(std::function<void()> dismissed);
};
