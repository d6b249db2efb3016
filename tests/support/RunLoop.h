#pragma once

#include <functional>

namespace testsupport {

// How long a test waits for work the code signals when it is done: room for a loaded
// machine and the sanitizers. A passing test never waits it out.
inline constexpr double patientWaitSeconds = 120;

// Runs the main event loop until `condition` holds or `timeoutSeconds` pass;
// returns whether the condition held.
bool runLoopUntil(const std::function<bool()>& condition, double timeoutSeconds = patientWaitSeconds);

// Runs the main event loop for a while, handling everything that becomes due.
void runLoopFor(double seconds);

}  // namespace testsupport
