#pragma once

namespace platform::foundation {

// How much the system let a thread rise above ordinary work.
enum class ThreadPriority { Normal, Raised, RealTime };

// Raises the calling thread for sound work that must keep pace with a device:
// the real-time round-robin class at a low real-time priority where the system
// allows it, else a raised nice value, else it stays as it is. A refusal is no
// error: the answer says what the thread got.
ThreadPriority raiseCurrentThreadForAudio();
// The same for another thread of this process, by its kernel thread id.
ThreadPriority raiseThreadForAudio(long threadId);

}  // namespace platform::foundation
