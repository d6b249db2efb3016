#pragma once

#include "platform/reactive/Disposable.h"

#include <functional>
#include <memory>

class SBActivityCollaborationRequestViewModel;
namespace platform::ui {
class Button;
}

// The Accept and Dismiss buttons of the two request rows (the Collab list's and the
// feed's), which look as the view model says and run its commands.
namespace SBActivityRequestButtons {
// Clips both buttons and runs the commands of whatever request `current` answers.
void connect(platform::ui::Button& accept, platform::ui::Button& dismiss,
             std::function<std::shared_ptr<SBActivityCollaborationRequestViewModel>()> current);
// Applies the view model's looks now and at every change, on the main thread.
platform::reactive::Disposable bind(const std::shared_ptr<SBActivityCollaborationRequestViewModel>& request,
                                    platform::ui::Button& accept, platform::ui::Button& dismiss);
}  // namespace SBActivityRequestButtons
