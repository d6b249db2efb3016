/*
 * Raises a thread for sound work in falling steps: real-time round robin, then a better nice
 * value, then nothing. Both raising functions end in raiseThreadForAudio, which keeps
 * RealTimeLimit's record of raised threads in step with what was granted, and the outcome is
 * logged through noteOnce.
 */
#include "platform/foundation/ThreadPriority.h"

#include "platform/foundation/Logging.h"
#include "platform/foundation/RealTimeLimit.h"

#include <QString>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace platform::foundation {

namespace {
// The nice value sound servers take when real time is refused.
constexpr int raisedNice = -11;

QString refusedBecause(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// `whyNotRealTime`: why a thread got less than real time; empty when it did not ask.
QString describe(ThreadPriority priority, const QString& whyNotRealTime) {
  switch (priority) {
    case ThreadPriority::RealTime:
      if (RealTimeLimit::softLimitMicroseconds() == 0)
        return QStringLiteral("real-time round-robin priority %1, without a CPU limit")
            .arg(RealTimeLimit::soundPriority);
      // A limit of 400000 microseconds reads as 400 ms.
      return QStringLiteral("real-time round-robin priority %1, at most %2 ms of CPU without blocking")
          .arg(RealTimeLimit::soundPriority)
          .arg(RealTimeLimit::softLimitMicroseconds() / 1000);
    case ThreadPriority::Raised:
      return QStringLiteral("nice %1 (real time refused: %2)").arg(raisedNice).arg(whyNotRealTime);
    case ThreadPriority::Normal:
      break;
  }
  return whyNotRealTime.isEmpty() ? QStringLiteral("ordinary priority")
                                  : QStringLiteral("ordinary priority (raising refused: %1)").arg(whyNotRealTime);
}

void noteOnce(const char* kind, ThreadPriority priority, const QString& whyNotRealTime) {
  static std::mutex mutex;
  static std::set<std::string> noted;
  {
    std::lock_guard lock(mutex);
    // Only the kind is remembered, so a later thread of that kind is not logged even if it was
    // granted something else. The lock ends before the logging starts.
    if (!noted.insert(kind).second) return;
  }
  qCInfo(lcThreads).noquote() << kind << "threads run at" << describe(priority, whyNotRealTime);
}
}  // namespace

ThreadPriority raiseThreadForAudio(long threadId, const char* kind) {
  RealTimeLimit::setUp();
  const auto thread = static_cast<pid_t>(threadId);
  // Noted before the class changes, so the thread never runs in real time unrecorded.
  const bool newlyNoted = RealTimeLimit::noteRaisedThread(thread);
  sched_param parameter{};
  parameter.sched_priority = RealTimeLimit::soundPriority;
  // On Linux these calls take a thread id and change that thread alone. A thread
  // this one starts begins at ordinary priority, as does a process it starts.
  if (sched_setscheduler(thread, SCHED_RR | SCHED_RESET_ON_FORK, &parameter) == 0) {
    noteOnce(kind, ThreadPriority::RealTime, {});
    return ThreadPriority::RealTime;
  }
  // Taken at once, because the calls below may overwrite errno.
  const QString whyNotRealTime = refusedBecause(errno);
  // Undoes only a note this call made; one from an earlier raise stays.
  if (newlyNoted) RealTimeLimit::forgetRaisedThread(thread);
  // SCHED_OTHER accepts no static priority but 0. The reset flag is set here too, so that children
  // do not inherit the negative nice value.
  parameter.sched_priority = 0;
  sched_setscheduler(thread, SCHED_OTHER | SCHED_RESET_ON_FORK, &parameter);
  ThreadPriority granted = ThreadPriority::Normal;
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), raisedNice) == 0) granted = ThreadPriority::Raised;
  noteOnce(kind, granted, whyNotRealTime);
  return granted;
}

// The kernel's thread id is needed here, not the pthread handle.
ThreadPriority raiseCurrentThreadForAudio(const char* kind) { return raiseThreadForAudio(syscall(SYS_gettid), kind); }

// Without a reason, Normal is described as plain ordinary priority and not as a refusal.
void noteThreadPriority(const char* kind, ThreadPriority priority) { noteOnce(kind, priority, {}); }

}  // namespace platform::foundation
