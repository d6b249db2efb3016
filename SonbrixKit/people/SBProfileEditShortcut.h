#pragma once

#include <functional>

namespace platform::ui {
class ViewController;
}

// How the profile header's prompts ("What do you play?", "Enter something about
// yourself", the YouTube and Instagram items) open the profile editor at one field.
// The editor's package installs the opener once at start; until then the header
// offers no prompts. Main thread.
namespace SBProfileEditShortcut {

// The field the editor opens at.
enum Mode : int { instruments = 0, bio = 1, youTube = 2, instagram = 3 };

using Opener = std::function<void(platform::ui::ViewController& from, int mode)>;

void install(Opener opener);
bool isInstalled();
// Opens the editor from `from`, the screen that shows the header; nothing when no
// opener is installed.
void open(platform::ui::ViewController& from, int mode);

}  // namespace SBProfileEditShortcut
