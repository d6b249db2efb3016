#pragma once

#include "platform/ui/controllers/NavigationController.h"

#include <memory>

// `root` in a navigation stack of its own with the studio's black bar and toolbar.
std::shared_ptr<platform::ui::NavigationController> sbAppBlackBarStack(
    std::shared_ptr<platform::ui::ViewController> root);
