#pragma once

#include <functional>
#include <memory>

namespace platform::ui {
class ViewController;
}

// What the program does as it starts, before its first screen shows.
namespace SBAppLaunch {

// Sweeps what an earlier run left behind (not a run that holds no lock on the
// projects' folder), opens every project folder's store, so the project of the last
// run is the working project again, and returns the window's first screen: the social
// root with its tabs, whose make tab opens the studio's start menu through the session
// host. `firstAppearance` runs once, when the root first shows; when it answers true
// (an interrupted recording waits) the root hands over to the studio at once. What the
// sweep did with takes a run left unsaved (one waiting again in its cell, recordings
// moved to a folder of the person's or left in their project folder where they could
// not be moved, a waiting take dropped with its files gone) is told of then, once, over
// whatever shows.
std::shared_ptr<platform::ui::ViewController> rootScreen(std::function<bool()> firstAppearance = {});

}  // namespace SBAppLaunch
