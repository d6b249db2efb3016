#pragma once

#include <functional>

namespace testsupport {

// Runs the main event loop until `condition` holds or `timeoutSeconds` pass;
// returns whether the condition held.
bool runLoopUntil(const std::function<bool()>& condition, double timeoutSeconds = 5.0);

// Runs the main event loop for a while, handling everything that becomes due.
void runLoopFor(double seconds);

}  // namespace testsupport
