#include "platform/foundation/RealTimeLimit.h"

#include "platform/foundation/Logging.h"
#include "platform/foundation/ThreadPriority.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace platform::foundation {

namespace {

// The real-time CPU limit the process started with, which the programs it starts get
// back, and the soft limit its own sound threads run under; both set once, before the
// handler can run or a child can start.
rlimit startingRealTimeLimit{RLIM_INFINITY, RLIM_INFINITY};
rlim_t realTimeSoftLimit = RLIM_INFINITY;
std::atomic<bool> realTimeLimitSet = false;

// Threads the program raised, whichever thread takes the signal, the watch or one that
// blocks it. Slots hold thread ids, 0 when free; read by the handler and the watch.
std::array<std::atomic<pid_t>, 64> raisedThreads{};

bool isRealTime(int policy) {
  policy &= ~SCHED_RESET_ON_FORK;
  return policy == SCHED_RR || policy == SCHED_FIFO;
}

bool hasEnded(pid_t thread) { return syscall(SYS_tgkill, getpid(), thread, 0) != 0 && errno == ESRCH; }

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

// The process's own CPU-time limit ends it, as it would without the handler and the
// watch: the default action, on this thread even when it blocks the signal.
void endAtCpuLimit() {
  signal(SIGXCPU, SIG_DFL);
  sigset_t overTime;
  sigemptyset(&overTime);
  sigaddset(&overTime, SIGXCPU);
  pthread_sigmask(SIG_UNBLOCK, &overTime, nullptr);
  raise(SIGXCPU);
}

void tell(const char* message, std::size_t length) {
  const ssize_t written = write(STDERR_FILENO, message, length);
  static_cast<void>(written);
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

// Puts back to ordinary work every raised thread that is real-time and running now:
// the one that ran over is among them, as it never blocks. False when there is none.
bool demoteRunningRaisedThreads() {
  bool demoted = false;
  const sched_param ordinary{};
  for (const auto& slot : raisedThreads) {
    const pid_t thread = slot;
    if (thread != 0 && isRealTime(sched_getscheduler(thread)) && isRunnable(thread))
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

// At the soft limit the kernel signals the process (and moves the soft limit on by a
// second at each signal). The thread that ran over goes back to ordinary work and the
// limit is set back, so the sound stutters where a stuck thread would have held a core:
// the thread itself when it takes the signal, else the raised threads running now. The
// program never ends for it; a thread it did not raise runs on. `onWatch`: taken by the
// watch, itself real-time, rather than by the handler. Only system calls here.
void answerOverTime(bool onWatch) {
  static constexpr char demotedText[] =
      "A real-time sound thread ran past its CPU limit without blocking and now runs at ordinary priority.\n";
  if (!onWatch && isRealTime(sched_getscheduler(0))) {
    const sched_param ordinary{};
    sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &ordinary);
    setSoftLimitBack();
    tell(demotedText, sizeof demotedText - 1);
  } else if (processCpuLimitReached()) {
    endAtCpuLimit();
  } else if (demoteRunningRaisedThreads()) {
    setSoftLimitBack();
    tell(demotedText, sizeof demotedText - 1);
  } else {
    static constexpr char told[] =
        "A real-time thread that blocks signals ran past the CPU limit; it was not raised by this program.\n";
    tell(told, sizeof told - 1);
  }
}

void demoteRunawayThread(int) {
  const int savedErrno = errno;
  answerOverTime(false);
  errno = savedErrno;
}

// The kernel wakes every reader of a signal descriptor as it signals the process,
// whichever thread it hands the signal to; the watch, above every sound thread,
// runs at once and takes the signal first (or finds the thread that ran over took it).
void* watchOverTime(void* descriptor) {
  const int signalDescriptor = static_cast<int>(reinterpret_cast<std::intptr_t>(descriptor));
  pthread_setname_np(pthread_self(), "rt limit watch");
  for (;;) {
    signalfd_siginfo signalled{};
    const ssize_t read = ::read(signalDescriptor, &signalled, sizeof signalled);
    if (read == sizeof signalled) {
      answerOverTime(true);
    } else if (read < 0 && errno != EINTR) {
      return nullptr;
    }
  }
}

// The watch is real-time from its first instruction and blocks every signal from its
// start, so the kernel never hands it one to handle.
void startWatch() {
  sigset_t overTime;
  sigemptyset(&overTime);
  sigaddset(&overTime, SIGXCPU);
  const int signalDescriptor = signalfd(-1, &overTime, SFD_CLOEXEC);
  if (signalDescriptor < 0) {
    qCWarning(lcThreads) << "No watch on the real-time CPU limit:" << std::strerror(errno);
    return;
  }
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
  pthread_attr_setschedpolicy(&attributes, SCHED_FIFO);
  sched_param priority{};
  priority.sched_priority = RealTimeLimit::soundPriority + 1;
  pthread_attr_setschedparam(&attributes, &priority);
  sigset_t all;
  sigset_t kept;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &kept);
  pthread_t watch{};
  const int error =
      pthread_create(&watch, &attributes, watchOverTime, reinterpret_cast<void*>(std::intptr_t(signalDescriptor)));
  pthread_sigmask(SIG_SETMASK, &kept, nullptr);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    close(signalDescriptor);
    // Where real time is refused no thread is raised either: the handler is enough.
    qCInfo(lcThreads) << "No watch on the real-time CPU limit:" << std::strerror(error);
  }
}

// Below the hard limit, at which the kernel kills the whole process: the soft limit
// must come first, with room to spare for the watch or the handler.
rlim_t softLimitUnder(const rlimit& limit) {
  const rlim_t belowHard = limit.rlim_max == RLIM_INFINITY ? RLIM_INFINITY : limit.rlim_max / 2;
  // A stricter limit set from outside stays.
  return std::min({limit.rlim_cur, belowHard, rlim_t(realTimeSliceMicroseconds)});
}

}  // namespace

void RealTimeLimit::setUp() {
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
    startWatch();
    limit.rlim_cur = realTimeSoftLimit;
    if (setrlimit(RLIMIT_RTTIME, &limit) == 0)
      realTimeLimitSet = true;
    else
      qCWarning(lcThreads) << "The real-time CPU limit cannot be set:" << std::strerror(errno);
  });
}

long long RealTimeLimit::softLimitMicroseconds() {
  return realTimeSoftLimit == RLIM_INFINITY ? 0 : static_cast<long long>(realTimeSoftLimit);
}

bool RealTimeLimit::noteRaisedThread(pid_t thread) {
  for (const auto& slot : raisedThreads) {
    if (slot == thread) return false;
  }
  for (auto& slot : raisedThreads) {
    pid_t expected = 0;
    if (slot.compare_exchange_strong(expected, thread)) return true;
  }
  // All taken: a thread that has ended gives its slot.
  for (auto& slot : raisedThreads) {
    pid_t noted = slot;
    if (noted != 0 && hasEnded(noted) && slot.compare_exchange_strong(noted, thread)) return true;
  }
  return false;
}

void RealTimeLimit::forgetRaisedThread(pid_t thread) {
  for (auto& slot : raisedThreads) {
    pid_t noted = thread;
    if (slot.compare_exchange_strong(noted, 0)) return;
  }
}

void restoreStartingRealTimeLimit() {
  if (realTimeLimitSet) setrlimit(RLIMIT_RTTIME, &startingRealTimeLimit);
}

}  // namespace platform::foundation
