#pragma once

#include <optional>

namespace platform::ui {

// Whether the user runs a screen reader or a switch control. The desktop says so on
// the accessibility bus's status object (org.a11y.Status on the session bus):
// "ScreenReaderEnabled" for a reader, "IsEnabled" for any assistive technology, which
// counts as a switch control when no reader runs. Without a session bus neither runs.
// Tests set the answers with `setRunning`. Main thread.
class AssistiveTechnology {
 public:
  static bool isScreenReaderRunning();
  static bool isSwitchControlRunning();
  // Either one.
  static bool isRunning() { return isScreenReaderRunning() || isSwitchControlRunning(); }

  // Fixed answers in place of the bus's; none asks the bus again.
  static void setRunning(std::optional<bool> screenReader, std::optional<bool> switchControl);
};

}  // namespace platform::ui
