#pragma once

#include <sys/types.h>

// The real-time CPU limit under which the process's raised sound threads run, and
// what puts a thread that runs past it back to ordinary work. Inside ThreadPriority.
namespace platform::foundation::RealTimeLimit {

// The real-time priority of sound threads; the watch runs one above it.
constexpr int soundPriority = 10;

// Once per process, before the first raise: the soft limit, its handler, and the
// watch, a real-time thread above every sound thread that sleeps until the kernel
// signals the limit and then demotes the thread that ran over. A non-real-time thread
// cannot be counted on for that: while a real-time thread spins on the only core it
// may get none before the hard limit, at which the kernel kills the process.
void setUp();
// The soft limit in microseconds; 0 when there is none.
long long softLimitMicroseconds();

// Notes `thread` as one the program raises, before it is raised: a raised thread may
// hold its core from the first moment, and the watch must know it by then. False when
// it was noted already (or no slot is left).
bool noteRaisedThread(pid_t thread);
// Forgets a thread noted for a raise the system refused.
void forgetRaisedThread(pid_t thread);

}  // namespace platform::foundation::RealTimeLimit
