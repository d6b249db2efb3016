#pragma once

#include <QDeadlineTimer>

#include <functional>

namespace testsupport {

// How long a test waits for work the code signals when it is done: room for a loaded
// machine and the sanitizers. A passing test never waits it out.
inline constexpr double patientWaitSeconds = 120;

// Runs the main event loop until `condition` holds or `timeoutSeconds` pass;
// returns whether the condition held.
bool runLoopUntil(const std::function<bool()>& condition, double timeoutSeconds = patientWaitSeconds);

// One bound of wall time for a wait made of many steps (each step waits at most
// what is left of it), `patientWaitSeconds` from now.
inline QDeadlineTimer patientDeadline() { return QDeadlineTimer(static_cast<qint64>(patientWaitSeconds * 1000)); }
// Runs the main event loop until `condition` holds or `deadline` passes.
inline bool runLoopUntil(const std::function<bool()>& condition, const QDeadlineTimer& deadline) {
  return runLoopUntil(condition, static_cast<double>(deadline.remainingTime()) / 1000);
}

// Runs the main event loop for a while, handling everything that becomes due.
void runLoopFor(double seconds);

}  // namespace testsupport
