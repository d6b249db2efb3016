#pragma once

#include "platform/ui/views/View.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace platform::ui {

// A sheet button's action: runs `action` on the composer while the composer lives.
template <typename Composer>
std::function<void()> composerAction(const std::shared_ptr<Composer>& composer, void (Composer::*action)()) {
  return [weak = std::weak_ptr<Composer>(composer), action] {
    if (const auto alive = weak.lock()) ((*alive).*action)();
  };
}

// The sheet of a composer: Cancel and Send buttons above the lines of the message;
// Escape cancels.
std::shared_ptr<View> composeSheet(const QStringList& lines, std::function<void()> cancel, std::function<void()> send);

}  // namespace platform::ui
