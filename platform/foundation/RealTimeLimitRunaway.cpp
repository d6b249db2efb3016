#include "platform/foundation/RealTimeLimitRunaway.h"

#include <fcntl.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <QByteArray>

#include <optional>
#include <vector>

namespace platform::foundation::RealTimeLimit {

namespace {

constexpr long long stepNanoseconds = 5'000'000;
constexpr long long longestWatchNanoseconds = 1'000'000'000;

bool isRealTime(pid_t thread) {
  const int policy = sched_getscheduler(thread) & ~SCHED_RESET_ON_FORK;
  return policy == SCHED_RR || policy == SCHED_FIFO;
}

// What tells a thread that ran on from one that slept: its CPU time and how often it
// gave up its core of its own accord (to sleep or wait).
struct Progress {
  long long cpuNanoseconds = 0;
  QByteArray voluntarySwitches;
};

// The CPU-time clock of another thread of this process, as the kernel numbers it
// (what pthread_getcpuclockid answers for a thread of ours).
clockid_t cpuClockOf(pid_t thread) { return clockid_t((~unsigned(thread) << 3) | 6); }

std::optional<Progress> progressOf(pid_t thread) {
  timespec spent{};
  if (clock_gettime(cpuClockOf(thread), &spent) != 0) return std::nullopt;
  const QByteArray path = "/proc/self/task/" + QByteArray::number(thread) + "/status";
  const int file = open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return std::nullopt;
  char status[4096];
  const ssize_t read = ::read(file, status, sizeof status);
  close(file);
  if (read <= 0) return std::nullopt;
  const QByteArray text(status, read);
  static constexpr char label[] = "\nvoluntary_ctxt_switches:";
  const qsizetype at = text.indexOf(label);
  if (at < 0) return std::nullopt;
  const qsizetype from = at + qsizetype(sizeof label - 1);
  return Progress{spent.tv_sec * 1'000'000'000LL + spent.tv_nsec,
                  text.mid(from, text.indexOf('\n', from) - from).trimmed()};
}

long long monotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

struct Followed {
  pid_t thread;
  Progress last;
  long long ranOnNanoseconds = 0;
};

}  // namespace

int demoteThreadsThatRunOn(std::span<const pid_t> threads, long long evidenceMicroseconds) {
  std::vector<Followed> followed;
  for (const pid_t thread : threads) {
    if (thread == 0 || !isRealTime(thread)) continue;
    if (const auto progress = progressOf(thread)) followed.push_back({thread, *progress});
  }
  const long long until = monotonicNanoseconds() + longestWatchNanoseconds;
  const sched_param ordinary{};
  int demoted = 0;
  while (!followed.empty() && demoted == 0 && monotonicNanoseconds() < until) {
    const timespec step{0, stepNanoseconds};
    nanosleep(&step, nullptr);
    std::erase_if(followed, [&](Followed& watched) {
      const auto now = progressOf(watched.thread);
      // Ended, put back already, or slept: not the thread that runs on.
      if (!now || !isRealTime(watched.thread) || now->voluntarySwitches != watched.last.voluntarySwitches) return true;
      watched.ranOnNanoseconds += now->cpuNanoseconds - watched.last.cpuNanoseconds;
      watched.last = *now;
      if (watched.ranOnNanoseconds < evidenceMicroseconds * 1000) return false;
      demoted += sched_setscheduler(watched.thread, SCHED_OTHER | SCHED_RESET_ON_FORK, &ordinary) == 0;
      return true;
    });
  }
  return demoted;
}

}  // namespace platform::foundation::RealTimeLimit
