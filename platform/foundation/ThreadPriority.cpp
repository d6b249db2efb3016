#include "platform/foundation/ThreadPriority.h"

#include "platform/foundation/Logging.h"

#include <QFile>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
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

// The real-time CPU limit the process started with, which the programs it starts get
// back, and the soft limit its own sound threads run under; both set once, before the
// handler can run or a child can start.
rlimit startingRealTimeLimit{RLIM_INFINITY, RLIM_INFINITY};
rlim_t realTimeSoftLimit = RLIM_INFINITY;
std::atomic<bool> realTimeLimitSet = false;

// Whether the process's own CPU-time limit (RLIMIT_CPU) has been reached, which
// signals as the real-time limit does. System calls only: called from the handler.
bool processCpuLimitReached() {
  rlimit limit{};
  rusage usage{};
  if (getrlimit(RLIMIT_CPU, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || getrusage(RUSAGE_SELF, &usage) != 0)
    return false;
  const auto seconds = static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec);
  return seconds >= limit.rlim_cur;
}

void tell(const char* message, std::size_t length) {
  const ssize_t written = write(STDERR_FILENO, message, length);
  static_cast<void>(written);
}

// Raised threads that block SIGXCPU (a sound library's own, which block every signal):
// the kernel hands their over-time signal to another thread. Slots hold thread ids, 0
// when free; read by the handler.
std::array<std::atomic<pid_t>, 32> signalBlockingThreads{};

void noteSignalBlockingThread(pid_t thread) {
  for (auto& slot : signalBlockingThreads) {
    pid_t expected = 0;
    if (slot == thread || slot.compare_exchange_strong(expected, thread)) return;
  }
}

// Whether `thread` of this process is running or about to run now, from the state in
// /proc/self/task/ID/stat. Only system calls: called from the handler.
bool isRunnable(pid_t thread) {
  char path[64] = "/proc/self/task/";
  char digits[16];
  int length = 0;
  for (pid_t rest = thread; rest > 0 && length < 15; rest /= 10) digits[length++] = char('0' + rest % 10);
  std::size_t at = std::strlen(path);
  while (length > 0) path[at++] = digits[--length];
  std::memcpy(path + at, "/stat", 6);
  const int file = open(path, O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  char stat[512];
  const ssize_t read = ::read(file, stat, sizeof stat - 1);
  close(file);
  if (read <= 0) return false;
  stat[read] = '\0';
  // "ID (name) S ...": the name may hold spaces and parentheses, the state follows the last ')'.
  const char* nameEnd = std::strrchr(stat, ')');
  return nameEnd && nameEnd[1] == ' ' && nameEnd[2] == 'R';
}

// Puts back to ordinary work every raised thread that blocks the signal and is running
// now: the one that ran over is among them, as it never blocks. False when there is none.
bool demoteRunningSignalBlockingThreads() {
  bool demoted = false;
  const sched_param ordinary{};
  for (const auto& slot : signalBlockingThreads) {
    const pid_t thread = slot;
    if (thread == 0) continue;
    const int policy = sched_getscheduler(thread) & ~SCHED_RESET_ON_FORK;
    if ((policy == SCHED_RR || policy == SCHED_FIFO) && isRunnable(thread))
      demoted |= sched_setscheduler(thread, SCHED_OTHER | SCHED_RESET_ON_FORK, &ordinary) == 0;
  }
  return demoted;
}

void setSoftLimitBack() {
  rlimit limit{};
  if (getrlimit(RLIMIT_RTTIME, &limit) == 0 && limit.rlim_cur != realTimeSoftLimit) {
    limit.rlim_cur = realTimeSoftLimit;
    setrlimit(RLIMIT_RTTIME, &limit);
  }
}

// At the soft limit the kernel signals the process, which hands the signal to the
// thread that reached it unless that thread blocks it (and then moves the process's
// soft limit on by a second at each signal). The thread that ran over goes back to
// ordinary work and the limit is set back, so the sound stutters where a stuck thread
// would have held a core: the thread itself when it takes the signal, else the raised
// threads that block it and are running now. The program never ends for it; a thread
// it did not raise runs on. Only system calls here: it runs in a signal handler.
void demoteRunawayThread(int) {
  const int savedErrno = errno;
  const int policy = sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
  static constexpr char demotedText[] =
      "A real-time sound thread ran past its CPU limit without blocking and now runs at ordinary priority.\n";
  if (policy == SCHED_RR || policy == SCHED_FIFO) {
    const sched_param ordinary{};
    sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &ordinary);
    setSoftLimitBack();
    tell(demotedText, sizeof demotedText - 1);
  } else if (processCpuLimitReached()) {
    // The process's own CPU-time limit ends it, as it would without this handler.
    signal(SIGXCPU, SIG_DFL);
    raise(SIGXCPU);
  } else if (demoteRunningSignalBlockingThreads()) {
    setSoftLimitBack();
    tell(demotedText, sizeof demotedText - 1);
  } else {
    static constexpr char told[] =
        "A real-time thread that blocks signals ran past the CPU limit; it was not raised by this program.\n";
    tell(told, sizeof told - 1);
  }
  errno = savedErrno;
}

// Below the hard limit, at which the kernel kills the whole process: the soft limit
// must come first, with room to spare for the handler.
rlim_t softLimitUnder(const rlimit& limit) {
  const rlim_t belowHard = limit.rlim_max == RLIM_INFINITY ? RLIM_INFINITY : limit.rlim_max / 2;
  // A stricter limit set from outside stays.
  return std::min({limit.rlim_cur, belowHard, rlim_t(realTimeSliceMicroseconds)});
}

void limitRealTimeSlices() {
  static std::once_flag once;
  std::call_once(once, [] {
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0) return;
    startingRealTimeLimit = limit;
    realTimeSoftLimit = softLimitUnder(limit);
    struct sigaction action {};
    action.sa_handler = demoteRunawayThread;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGXCPU, &action, nullptr);
    limit.rlim_cur = realTimeSoftLimit;
    if (setrlimit(RLIMIT_RTTIME, &limit) == 0)
      realTimeLimitSet = true;
    else
      qCWarning(lcThreads) << "The real-time CPU limit cannot be set:" << std::strerror(errno);
  });
}

// Whether the kernel can hand the over-time signal to `thread`: a thread that blocks
// it (as a sound library's own threads block every signal) passes it to another
// thread. Unknown counts as blocked.
bool takesOverTimeSignal(pid_t thread) {
  QFile status(QStringLiteral("/proc/self/task/%1/status").arg(thread));
  if (!status.open(QIODevice::ReadOnly)) return false;
  static const QByteArray blockedField = QByteArrayLiteral("SigBlk:");
  for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
    if (!line.startsWith(blockedField)) continue;
    bool read = false;
    const qulonglong blocked = line.mid(blockedField.size()).trimmed().toULongLong(&read, 16);
    return read && !(blocked & (1ULL << (SIGXCPU - 1)));
  }
  return false;
}

QString refusedBecause(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// `whyNotRealTime`: why a thread got less than real time; empty when it did not ask.
QString describe(ThreadPriority priority, const QString& whyNotRealTime) {
  switch (priority) {
    case ThreadPriority::RealTime:
      if (realTimeSoftLimit == RLIM_INFINITY)
        return QStringLiteral("real-time round-robin priority %1, without a CPU limit").arg(realTimePriority);
      return QStringLiteral("real-time round-robin priority %1, at most %2 ms of CPU without blocking")
          .arg(realTimePriority)
          .arg(realTimeSoftLimit / 1000);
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
    if (!noted.insert(kind).second) return;
  }
  qCInfo(lcThreads).noquote() << kind << "threads run at" << describe(priority, whyNotRealTime);
}
}  // namespace

ThreadPriority raiseThreadForAudio(long threadId, const char* kind) {
  limitRealTimeSlices();
  const auto thread = static_cast<pid_t>(threadId);
  sched_param parameter{};
  parameter.sched_priority = realTimePriority;
  // On Linux these calls take a thread id and change that thread alone. A thread
  // this one starts begins at ordinary priority, as does a process it starts.
  if (sched_setscheduler(thread, SCHED_RR | SCHED_RESET_ON_FORK, &parameter) == 0) {
    if (!takesOverTimeSignal(thread)) noteSignalBlockingThread(thread);
    noteOnce(kind, ThreadPriority::RealTime, {});
    return ThreadPriority::RealTime;
  }
  const QString whyNotRealTime = refusedBecause(errno);
  parameter.sched_priority = 0;
  sched_setscheduler(thread, SCHED_OTHER | SCHED_RESET_ON_FORK, &parameter);
  ThreadPriority granted = ThreadPriority::Normal;
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), raisedNice) == 0) granted = ThreadPriority::Raised;
  noteOnce(kind, granted, whyNotRealTime);
  return granted;
}

ThreadPriority raiseCurrentThreadForAudio(const char* kind) { return raiseThreadForAudio(syscall(SYS_gettid), kind); }

void noteThreadPriority(const char* kind, ThreadPriority priority) { noteOnce(kind, priority, {}); }

void restoreStartingRealTimeLimit() {
  if (realTimeLimitSet) setrlimit(RLIMIT_RTTIME, &startingRealTimeLimit);
}

}  // namespace platform::foundation
