#pragma once

#include <sys/types.h>

#include <span>

// Inside RealTimeLimit: which of the raised threads ran over the real-time CPU limit.
// The kernel counts a real-time thread's CPU time from its last sleep and signals the
// whole process, naming no thread; the one that ran over is the one that runs on
// without ever sleeping.
namespace platform::foundation::RealTimeLimit {

// On the watch, after the kernel's signal: follows the real-time threads among
// `threads` for a while (at most a second), a few milliseconds at a time, and puts
// back to ordinary work each that runs `evidenceMicroseconds` of CPU time more without
// sleeping once. A thread that sleeps in that while, or only waits for a core, keeps
// its priority. Stops once one is put back; answers how many were.
int demoteThreadsThatRunOn(std::span<const pid_t> threads, long long evidenceMicroseconds);

}  // namespace platform::foundation::RealTimeLimit
