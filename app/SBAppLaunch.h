#pragma once

#include <memory>

namespace platform::ui {
class ViewController;
}

// What the program does as it starts, before its first screen shows.
namespace SBAppLaunch {

// Opens every project folder's store, so the project of the last run is the working
// project again, and returns the window's first screen: the studio's start menu.
std::shared_ptr<platform::ui::ViewController> rootScreen();

}  // namespace SBAppLaunch
