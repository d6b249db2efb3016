#pragma once

#include "platform/ui/render/WindowHost.h"

namespace testsupport {

// A window host that counts how often it draws the window.
class PaintCountingHost : public platform::ui::WindowHost {
 public:
  using WindowHost::WindowHost;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    WindowHost::paintEvent(event);
  }
};

}  // namespace testsupport
