#pragma once

#include <memory>
#include <variant>

namespace platform::ui {
class BarButtonItem;
class View;
}  // namespace platform::ui

// What the user touched to start an action: a view, a bar item, or neither. On a
// tablet, sheets and popovers point at it.
using SBActionSender =
    std::variant<std::monostate, std::shared_ptr<platform::ui::View>, std::shared_ptr<platform::ui::BarButtonItem>>;
