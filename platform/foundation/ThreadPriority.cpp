#include "platform/foundation/ThreadPriority.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::foundation {

namespace {
// Above every ordinary thread, far below the system's own real-time work. Round
// robin, so that several sound threads at this level share a core fairly.
constexpr int realTimePriority = 10;
// The nice value sound servers take when real time is refused.
constexpr int raisedNice = -11;
}  // namespace

ThreadPriority raiseThreadForAudio(long threadId) {
  sched_param parameter{};
  parameter.sched_priority = realTimePriority;
  // On Linux both calls take a thread id and change that thread alone.
  if (sched_setscheduler(static_cast<pid_t>(threadId), SCHED_RR, &parameter) == 0) return ThreadPriority::RealTime;
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), raisedNice) == 0) return ThreadPriority::Raised;
  return ThreadPriority::Normal;
}

ThreadPriority raiseCurrentThreadForAudio() { return raiseThreadForAudio(syscall(SYS_gettid)); }

}  // namespace platform::foundation
