#pragma once

#include <memory>

namespace platform::ui {
class Window;
}

// A desktop has no system prompt for the camera, the microphone or the photo
// library: the program asks the person itself, once, in a dialog inside its window
// (Allow / Don't Allow). The platform keeps the answer in the settings, and the
// information screen's access page changes it later; the alerts that send the
// person to the settings ("app-settings:") open that page. Main thread.
namespace SBAppAccessPrompt {

void install(std::weak_ptr<platform::ui::Window> window);

}  // namespace SBAppAccessPrompt
