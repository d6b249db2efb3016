#include "platform/foundation/RealTimeLimit.h"

#include "platform/foundation/Logging.h"
#include "platform/foundation/RealTimeLimitRunaway.h"
#include "platform/foundation/ThreadPriority.h"

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/eventfd.h>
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

void setSoftLimitBack() {
  rlimit limit{};
  if (getrlimit(RLIMIT_RTTIME, &limit) == 0 && limit.rlim_cur != realTimeSoftLimit) {
    limit.rlim_cur = realTimeSoftLimit;
    setrlimit(RLIMIT_RTTIME, &limit);
  }
}

// Where the handler tells the watch it took the signal first; -1 while no watch runs.
std::atomic<int> watchReport = -1;

void writeDemoted() {
  static constexpr char demotedText[] =
      "A real-time sound thread ran past its CPU limit without blocking and now runs at ordinary priority.\n";
  tell(demotedText, sizeof demotedText - 1);
}

void writeNotRaised() {
  static constexpr char told[] =
      "A real-time thread that blocks signals ran past the CPU limit; it was not raised by this program.\n";
  tell(told, sizeof told - 1);
}

// CPU time the thread that ran over must run on without sleeping once more to be told
// from a raised thread that only works or waits: a sound cycle takes far less, and the
// hard limit, at least the soft one again, is still far (the signal itself comes a few
// clock ticks after the soft limit).
long long runOnEvidenceMicroseconds() {
  return std::min<long long>(50'000, static_cast<long long>(realTimeSoftLimit) / 8);
}

// On the watch, at the soft limit (the kernel signals the process, naming no thread,
// and moves the soft limit on by a second at each signal): the thread that ran over
// goes back to ordinary work and the limit is set back, so the sound stutters where a
// stuck thread would have held a core. Only that thread: a raised sound thread that
// sleeps or waits for its core keeps its priority. The program never ends for it; a
// thread it did not raise runs on.
void answerOverTime() {
  if (processCpuLimitReached()) endAtCpuLimit();
  std::array<pid_t, raisedThreads.size()> threads{};
  std::transform(raisedThreads.begin(), raisedThreads.end(), threads.begin(),
                 [](const std::atomic<pid_t>& slot) { return slot.load(); });
  if (RealTimeLimit::demoteThreadsThatRunOn(threads, runOnEvidenceMicroseconds()) > 0) {
    setSoftLimitBack();
    writeDemoted();
  } else {
    writeNotRaised();
  }
}

// Without a watch (its thread could not start) the thread that takes the signal answers
// for itself: put back when real-time, as the thread that ran over takes the signal
// unless it blocks it. Only system calls here.
void answerOverTimeWithoutWatch() {
  if (isRealTime(sched_getscheduler(0))) {
    const sched_param ordinary{};
    sched_setscheduler(0, SCHED_OTHER | SCHED_RESET_ON_FORK, &ordinary);
    setSoftLimitBack();
    writeDemoted();
  } else if (processCpuLimitReached()) {
    endAtCpuLimit();
  } else {
    writeNotRaised();
  }
}

// Any thread that does not block the signal may take it (the one that ran over mostly
// does); it only wakes the watch, which finds the thread that ran over.
void onOverTime(int) {
  const int savedErrno = errno;
  if (const int report = watchReport; report >= 0) {
    const std::uint64_t one = 1;
    const ssize_t written = write(report, &one, sizeof one);
    static_cast<void>(written);
  } else {
    answerOverTimeWithoutWatch();
  }
  errno = savedErrno;
}

// Reads what waits on a non-blocking descriptor, `size` bytes at a time.
void drain(int descriptor, std::size_t size) {
  std::array<char, sizeof(signalfd_siginfo)> unread{};
  while (::read(descriptor, unread.data(), size) > 0) {
  }
}

// The kernel wakes every reader of a signal descriptor as it signals the process,
// whichever thread it hands the signal to; the watch, above every sound thread, runs
// at once and takes the signal, or the handler's report when a thread took it first.
// What came meanwhile concerned the thread just put back.
void* watchOverTime(void* descriptor) {
  const int overTimeSignals = static_cast<int>(reinterpret_cast<std::intptr_t>(descriptor));
  const int handlerReports = watchReport;
  pthread_setname_np(pthread_self(), "rt limit watch");
  std::array<pollfd, 2> waits{pollfd{overTimeSignals, POLLIN, 0}, pollfd{handlerReports, POLLIN, 0}};
  for (;;) {
    if (poll(waits.data(), waits.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return nullptr;
    }
    answerOverTime();
    drain(overTimeSignals, sizeof(signalfd_siginfo));
    drain(handlerReports, sizeof(std::uint64_t));
  }
}

// The watch is real-time from its first instruction and blocks every signal from its
// start, so the kernel never hands it one to handle.
void startWatch() {
  sigset_t overTime;
  sigemptyset(&overTime);
  sigaddset(&overTime, SIGXCPU);
  const int signalDescriptor = signalfd(-1, &overTime, SFD_CLOEXEC | SFD_NONBLOCK);
  const int reportDescriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (signalDescriptor < 0 || reportDescriptor < 0) {
    qCWarning(lcThreads) << "No watch on the real-time CPU limit:" << std::strerror(errno);
    if (signalDescriptor >= 0) close(signalDescriptor);
    if (reportDescriptor >= 0) close(reportDescriptor);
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
  watchReport = reportDescriptor;
  const int error =
      pthread_create(&watch, &attributes, watchOverTime, reinterpret_cast<void*>(std::intptr_t(signalDescriptor)));
  pthread_sigmask(SIG_SETMASK, &kept, nullptr);
  pthread_attr_destroy(&attributes);
  if (error == 0) return;
  watchReport = -1;
  close(signalDescriptor);
  close(reportDescriptor);
  // Where real time is refused no thread is raised either: the handler is enough.
  qCInfo(lcThreads) << "No watch on the real-time CPU limit:" << std::strerror(error);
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
    action.sa_handler = onOverTime;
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
