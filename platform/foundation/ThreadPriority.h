#pragma once

namespace platform::foundation {

// How much the system let a thread rise above ordinary work.
enum class ThreadPriority { Normal, Raised, RealTime };

// Raises the calling thread for sound work that must keep pace with a device:
// the real-time round-robin class at a low real-time priority where the system
// allows it, else a raised nice value, else it stays as it is. A refusal is no
// error: the answer says what the thread got. A raised thread's children start at
// ordinary priority, and a real-time thread that runs on without ever blocking is
// put back to ordinary work (see below) rather than holding a core, also a thread
// that blocks every signal (a sound library's own) and one on a core it holds alone.
// `kind` names what the thread does; the first thread of each kind logs what it was
// granted.
ThreadPriority raiseCurrentThreadForAudio(const char* kind);
// The same for another thread of this process, by its kernel thread id.
ThreadPriority raiseThreadForAudio(long threadId, const char* kind);
// Logs, once for `kind`, that its threads run at `priority`: for the kinds that are
// left at ordinary priority on purpose.
void noteThreadPriority(const char* kind, ThreadPriority priority);

// The CPU time a real-time sound thread may take without blocking once: far more
// than any sound cycle takes, far less than a stuck thread would hold a core for.
// The first raise sets it as the process's soft limit, kept at most half a finite
// hard limit (at which the kernel kills the process); a thread that reaches it is
// put back to ordinary priority, not ended with the process, by a watch that runs
// above every sound thread.
constexpr long long realTimeSliceMicroseconds = 400'000;

// Puts back the real-time CPU limit the process started with, for a program it
// starts: that program's threads have no handler for the soft limit. Only system
// calls: for a child between fork and exec (see ChildProcess).
void restoreStartingRealTimeLimit();

}  // namespace platform::foundation
