#pragma once

#include "platform/ui/controllers/NavigationController.h"

#include <memory>

// A navigation stack for a screen the picker presents (the album list, a video's
// preview), with the studio's black bar and its bold light title.
std::shared_ptr<platform::ui::NavigationController> sbPickerNavigationController(
    std::shared_ptr<platform::ui::ViewController> root);
// Gives `bar` the picker's look: black, with the light title and controls.
void sbStylePickerNavigationBar(platform::ui::NavigationBar& bar);
