#pragma once

#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/support/RunLoop.h"

#include <QString>

namespace songstest {

// Lets queued work and animations of the song screens run out, then lays the window out.
inline void settle(platform::ui::Window& window, platform::ui::TestDriver& driver) {
  testsupport::runLoopFor(0.05);
  window.layoutIfNeeded();
  driver.finishAnimations();
}

// The first shown view whose text or accessibility label is `text`; null when none is.
inline platform::ui::View* visibleView(const platform::ui::TestDriver& driver, const QString& text) {
  const auto found = driver.findAll([&](const platform::ui::View& view) {
    return (view.accessibilityLabel() == text || view.displayedText() == text) && driver.isVisible(view);
  });
  return found.empty() ? nullptr : found.front();
}

// Taps the shown view with that text as a finger would and lets the screens settle.
inline bool tapVisible(platform::ui::Window& window, platform::ui::TestDriver& driver, const QString& text) {
  platform::ui::View* view = visibleView(driver, text);
  if (!view) return false;
  const bool tapped = driver.tap(*view);
  settle(window, driver);
  return tapped;
}

}  // namespace songstest
