#pragma once

#include "platform/foundation/Error.h"
#include "platform/reactive/Signal.h"

#include <memory>

class SBViewManager;

// A refusal the service explained (SBError::refusalMessage), said to the person in the
// service's words over one "OK": nothing they could try again. Other failures are left
// to whoever runs the action.
namespace SBRefusalAlert {

// Shows the alert from the manager's current level when `error` is such a refusal;
// true when it did. Any thread: the alert is made and goes up on the main queue.
bool sayIfRefused(std::weak_ptr<SBViewManager> viewManager, const platform::foundation::Error& error);

// `action`, saying its refusal through `viewManager` (while it lives) when it fails with
// one; its events pass on unchanged.
platform::reactive::Signal saying(platform::reactive::Signal action, std::weak_ptr<SBViewManager> viewManager);

}  // namespace SBRefusalAlert
