#pragma once

#include <functional>
#include <memory>

namespace platform::ui {
class ViewController;
}

// The screen on which a new account completes its profile right after signing up.
// The profile screens install it; the sign-up forms push it when there is one and
// finish once it calls `done`, and finish at once when there is none. Main thread.
namespace SBProfileCreation {
using Done = std::function<void()>;
using Factory = std::function<std::shared_ptr<platform::ui::ViewController>(Done done)>;

void install(Factory factory);
// The profile screen for a new account, or null when none is installed.
std::shared_ptr<platform::ui::ViewController> make(Done done);
}  // namespace SBProfileCreation
