#include "platform/foundation/ThreadPriority.h"

#include "platform/foundation/Logging.h"

#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace platform::foundation {

namespace {
// Above every ordinary thread, far below the system's own real-time work. Round
// robin, so that several sound threads at this level share a core fairly.
constexpr int realTimePriority = 10;
// The nice value sound servers take when real time is refused.
constexpr int raisedNice = -11;

// The soft limit the process runs under, set once before the handler can run.
rlim_t realTimeSoftLimit = RLIM_INFINITY;

// At the soft limit the kernel signals the thread that reached it (and then moves
// the process's soft limit on by a second at each signal). That thread goes back to
// ordinary work and the limit is set back, so the sound stutters where a stuck
// thread would have held a core. Only system calls here: it runs in a signal handler.
void demoteRunawayThread(int) {
  const int savedErrno = errno;
  const int policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
  if (policy == SCHED_RR || policy == SCHED_FIFO) {
    const sched_param ordinary{};
    sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &ordinary);
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) == 0 && limit.rlim_cur != realTimeSoftLimit) {
      limit.rlim_cur = realTimeSoftLimit;
      setrlimit(RLIMIT_RTTIME, &limit);
    }
    static constexpr char told[] =
        "A real-time sound thread ran past its CPU limit without blocking and now runs at ordinary priority.\n";
    const ssize_t written = write(STDERR_FILENO, told, sizeof told - 1);
    static_cast<void>(written);
  } else {
    // Not a real-time thread: the process's own CPU-time limit, which ends it as it would without this handler.
    signal(SIGXCPU, SIG_DFL);
    raise(SIGXCPU);
  }
  errno = savedErrno;
}

void limitRealTimeSlices() {
  static std::once_flag once;
  std::call_once(once, [] {
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0) return;
    // A stricter limit set from outside stays.
    realTimeSoftLimit = std::min({limit.rlim_cur, limit.rlim_max, rlim_t(realTimeSliceMicroseconds)});
    struct sigaction action {};
    action.sa_handler = demoteRunawayThread;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGXCPU, &action, nullptr);
    limit.rlim_cur = realTimeSoftLimit;
    if (setrlimit(RLIMIT_RTTIME, &limit) != 0)
      qCWarning(lcThreads) << "The real-time CPU limit cannot be set:" << std::strerror(errno);
  });
}

QString describe(ThreadPriority priority, int refusal) {
  switch (priority) {
    case ThreadPriority::RealTime:
      if (realTimeSoftLimit == RLIM_INFINITY)
        return QStringLiteral("real-time round-robin priority %1, without a CPU limit").arg(realTimePriority);
      return QStringLiteral("real-time round-robin priority %1, at most %2 ms of CPU without blocking")
          .arg(realTimePriority)
          .arg(realTimeSoftLimit / 1000);
    case ThreadPriority::Raised:
      return QStringLiteral("nice %1 (real time refused: %2)")
          .arg(raisedNice)
          .arg(QString::fromLocal8Bit(std::strerror(refusal)));
    case ThreadPriority::Normal:
      break;
  }
  return refusal ? QStringLiteral("ordinary priority (raising refused: %1)")
                       .arg(QString::fromLocal8Bit(std::strerror(refusal)))
                 : QStringLiteral("ordinary priority");
}

void noteOnce(const char* kind, ThreadPriority priority, int refusal) {
  static std::mutex mutex;
  static std::set<std::string> noted;
  {
    std::lock_guard lock(mutex);
    if (!noted.insert(kind).second) return;
  }
  qCInfo(lcThreads).noquote() << kind << "threads run at" << describe(priority, refusal);
}
}  // namespace

ThreadPriority raiseThreadForAudio(long threadId, const char* kind) {
  limitRealTimeSlices();
  const auto thread = static_cast<pid_t>(threadId);
  sched_param parameter{};
  parameter.sched_priority = realTimePriority;
  // On Linux these calls take a thread id and change that thread alone. A thread
  // this one starts begins at ordinary priority, as does a process it starts.
  ThreadPriority granted = ThreadPriority::Normal;
  int refusal = 0;
  if (sched_setscheduler(thread, SCHED_RR | SCHED_RESET_ON_FORK, &parameter) == 0) {
    granted = ThreadPriority::RealTime;
  } else {
    refusal = errno;
    parameter.sched_priority = 0;
    sched_setscheduler(thread, SCHED_OTHER | SCHED_RESET_ON_FORK, &parameter);
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), raisedNice) == 0) granted = ThreadPriority::Raised;
  }
  noteOnce(kind, granted, refusal);
  return granted;
}

ThreadPriority raiseCurrentThreadForAudio(const char* kind) { return raiseThreadForAudio(syscall(SYS_gettid), kind); }

void noteThreadPriority(const char* kind, ThreadPriority priority) { noteOnce(kind, priority, 0); }

}  // namespace platform::foundation
