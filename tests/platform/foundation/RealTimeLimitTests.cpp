// The real-time CPU limit the process sets for its sound threads: a thread that runs
// past it is put back to ordinary work and the process goes on, whichever thread the
// kernel's signal lands on, and the programs the process starts run under the limit it
// started with. Each case runs in a process of its own (a death test), which starts
// with no limit set yet.
#include "platform/foundation/ChildProcess.h"
#include "platform/foundation/ThreadPriority.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

using platform::foundation::ThreadPriority;
namespace ChildProcess = platform::foundation::ChildProcess;

namespace {

constexpr rlim_t oneSecond = 1'000'000;

// Asked of the system directly: a death test's process runs the test from its start, and
// the first raise of the process's own would set its limit before the case sets one.
bool grantedRealTimeHere() {
  bool granted = false;
  std::thread([&] {
    const sched_param parameter{10};
    granted = sched_setscheduler(0, SCHED_RR, &parameter) == 0;
  }).join();
  return granted;
}

int policyOf(pid_t thread) { return sched_getscheduler(thread) & ~SCHED_RESET_ON_FORK; }

double threadCpuSeconds() {
  timespec spent{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
  return double(spent.tv_sec) + double(spent.tv_nsec) / 1e9;
}

// Runs without blocking until `cpuSeconds` of CPU time are spent or the thread is no
// longer real-time, whichever comes first.
void spinWhileRealTime(double cpuSeconds) {
  while (threadCpuSeconds() < cpuSeconds && policyOf(0) == SCHED_RR) {
  }
}

// Ends a death test's process with a message the test expects, or fails it with `why`.
[[noreturn]] void endWith(bool held, const char* why) {
  std::fputs(held ? "held\n" : why, stderr);
  std::exit(held ? 0 : 1);
}

// Runs a sound thread of the program's own that runs away (raised, it never blocks);
// answers whether it was put back to ordinary work.
bool runawayIsDemoted() {
  std::atomic<bool> demoted = false;
  std::thread([&] {
    if (platform::foundation::raiseCurrentThreadForAudio("test runaway") != ThreadPriority::RealTime)
      endWith(false, "not raised in the test's process\n");
    spinWhileRealTime(10);
    demoted = policyOf(0) == SCHED_OTHER;
  }).join();
  return demoted;
}

void setRealTimeLimit(rlim_t soft, rlim_t hard) {
  const rlimit limit{soft, hard};
  if (setrlimit(RLIMIT_RTTIME, &limit) != 0) endWith(false, "the test cannot set the real-time limit\n");
}

// The "Max realtime timeout" line of a /proc limits file, soft and hard.
QByteArray realTimeLine(const QByteArray& limits) {
  for (const QByteArray& line : limits.split('\n'))
    if (line.startsWith("Max realtime timeout")) return line.simplified();
  return {};
}

QByteArray ownRealTimeLine() {
  QFile limits(QStringLiteral("/proc/self/limits"));
  return limits.open(QIODevice::ReadOnly) ? realTimeLine(limits.readAll()) : QByteArray();
}

class RealTimeLimitDeathTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    TemporaryHomeTest::SetUp();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

// With the hard limit at the slice itself, the soft one comes first: a stuck thread of
// the program's own is demoted, not killed with the whole process.
TEST_F(RealTimeLimitDeathTest, UnderATightHardLimitARunawaySoundThreadIsDemoted) {
  if (!grantedRealTimeHere()) GTEST_SKIP() << "the system grants no real-time priority here";
  EXPECT_EXIT(
      {
        setRealTimeLimit(platform::foundation::realTimeSliceMicroseconds,
                         platform::foundation::realTimeSliceMicroseconds);
        const bool demoted = runawayIsDemoted();
        rlimit limit{};
        getrlimit(RLIMIT_RTTIME, &limit);
        endWith(demoted && limit.rlim_cur < limit.rlim_max, "the runaway thread stayed real-time\n");
      },
      testing::ExitedWithCode(0), "held");
}

// A sound library's own thread blocks every signal: the kernel hands the over-time
// signal to another thread of the process, which must not end the program for it. A
// thread the program raised is put back to ordinary work; one the library raised
// itself runs on.
TEST_F(RealTimeLimitDeathTest, ALibraryThreadThatBlocksSignalsRunsAwayAndTheProcessLives) {
  if (!grantedRealTimeHere()) GTEST_SKIP() << "the system grants no real-time priority here";
  for (const bool raisedByLibrary : {true, false}) {
    SCOPED_TRACE(raisedByLibrary ? "raised by the library" : "raised by the program");
    EXPECT_EXIT(
        {
          // The program's own sound thread sets the limit up.
          std::thread([] { platform::foundation::raiseCurrentThreadForAudio("test sound"); }).join();
          std::atomic<pid_t> libraryThread = 0;
          std::atomic<bool> raised = false;
          std::atomic<int> policyAfter = -1;
          std::thread library([&] {
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, nullptr);
            const sched_param parameter{10};
            if (raisedByLibrary && sched_setscheduler(0, SCHED_RR, &parameter) != 0)
              endWith(false, "the library thread cannot raise itself\n");
            raised = raisedByLibrary;
            libraryThread = pid_t(syscall(SYS_gettid));
            while (!raised) std::this_thread::yield();
            // Past the soft limit, and past the second the kernel moves it on by.
            spinWhileRealTime(1.5);
            policyAfter = policyOf(0);
          });
          if (!raisedByLibrary) {
            while (libraryThread == 0) std::this_thread::yield();
            if (platform::foundation::raiseThreadForAudio(libraryThread, "test library") != ThreadPriority::RealTime)
              endWith(false, "the library thread was not raised\n");
            raised = true;
          }
          library.join();
          endWith(policyAfter == (raisedByLibrary ? SCHED_RR : SCHED_OTHER), "the library thread's priority after\n");
        },
        testing::ExitedWithCode(0), "held");
  }
}

// On one CPU a real-time thread that never blocks holds it; ordinary threads get it
// back only for the short while in each second the system keeps for them. Pins every
// thread of the process (a death test's own) to the CPU it runs on now and, for more
// than one, the next ones it may run on; answers how many it got.
int pinToCpus(int count) {
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) endWith(false, "cannot read the process's CPUs\n");
  cpu_set_t pinned;
  CPU_ZERO(&pinned);
  CPU_SET(sched_getcpu(), &pinned);
  for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&pinned) < count; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &pinned);
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (sched_setaffinity(pid_t(task.toInt()), sizeof pinned, &pinned) != 0) endWith(false, "cannot pin the process\n");
  }
  return CPU_COUNT(&pinned);
}

// A sound library's thread that blocks every signal, already busy at ordinary
// priority when the program raises it, on one CPU that ordinary work keeps busy too,
// under a hard limit the kernel kills at: the program's watch must put it back to
// ordinary work before that, however little CPU time the ordinary threads get.
TEST_F(RealTimeLimitDeathTest, OnOneBusyCpuARaisedLibraryThreadThatBlocksSignalsIsDemotedBeforeTheHardLimit) {
  if (!grantedRealTimeHere()) GTEST_SKIP() << "the system grants no real-time priority here";
  for (const rlim_t hardLimit : {rlim_t(platform::foundation::realTimeSliceMicroseconds), 2 * oneSecond}) {
    SCOPED_TRACE(testing::Message() << "hard limit " << hardLimit << " us");
    EXPECT_EXIT(
        {
          pinToCpus(1);
          setRealTimeLimit(hardLimit, hardLimit);
          std::thread([] { platform::foundation::raiseCurrentThreadForAudio("test sound"); }).join();
          std::atomic<bool> done = false;
          std::thread busy[2];
          for (auto& thread : busy)
            thread = std::thread([&] {
              while (!done) {
              }
            });
          std::atomic<pid_t> libraryThread = 0;
          std::atomic<int> policyAfter = -1;
          std::thread library([&] {
            sigset_t all;
            sigfillset(&all);
            pthread_sigmask(SIG_BLOCK, &all, nullptr);
            libraryThread = pid_t(syscall(SYS_gettid));
            // Busy from before the raise until demoted, each bounded in CPU time.
            while (policyOf(0) != SCHED_RR && threadCpuSeconds() < 20) {
            }
            spinWhileRealTime(threadCpuSeconds() + 10);
            policyAfter = policyOf(0);
          });
          while (libraryThread == 0) std::this_thread::yield();
          if (platform::foundation::raiseThreadForAudio(libraryThread, "test library") != ThreadPriority::RealTime)
            endWith(false, "the library thread was not raised\n");
          library.join();
          done = true;
          for (auto& thread : busy) thread.join();
          endWith(policyAfter == SCHED_OTHER, "the library thread stayed real-time\n");
        },
        testing::ExitedWithCode(0), "held");
  }
}

// The program's own sound threads, raised, each sleeping 2 ms and working 0.5 ms at a
// time, beside a raised thread that runs away: only the runaway is put back to
// ordinary work; the sound threads, which slept or waited for their core when the
// kernel signalled, keep real time. On one CPU, where they wait behind the runaway, and
// on several.
TEST_F(RealTimeLimitDeathTest, OnlyTheThreadThatRanOverIsDemotedNotTheSoundThreadsBesideIt) {
  if (!grantedRealTimeHere()) GTEST_SKIP() << "the system grants no real-time priority here";
  for (const int cpus : {1, 4}) {
    SCOPED_TRACE(testing::Message() << cpus << " CPUs");
    EXPECT_EXIT(
        {
          pinToCpus(cpus);
          // Past it the kernel kills: a runaway that is never demoted ends the case.
          setRealTimeLimit(2 * oneSecond, 2 * oneSecond);
          std::atomic<bool> done = false;
          std::atomic<int> soundThreadsDemoted = 0;
          std::atomic<int> soundThreadsRaised = 0;
          std::vector<std::thread> soundThreads;
          for (int thread = 0; thread < 3; ++thread)
            soundThreads.emplace_back([&] {
              if (platform::foundation::raiseCurrentThreadForAudio("test sound") != ThreadPriority::RealTime)
                endWith(false, "a sound thread was not raised\n");
              ++soundThreadsRaised;
              while (!done) {
                const timespec cycle{0, 2'000'000};
                nanosleep(&cycle, nullptr);
                const double workedUntil = threadCpuSeconds() + 0.0005;
                while (threadCpuSeconds() < workedUntil) {
                }
              }
              soundThreadsDemoted += policyOf(0) != SCHED_RR;
            });
          while (soundThreadsRaised < 3) std::this_thread::yield();
          const bool runawayDemoted = runawayIsDemoted();
          done = true;
          for (auto& thread : soundThreads) thread.join();
          if (!runawayDemoted) endWith(false, "the runaway stayed real-time\n");
          endWith(soundThreadsDemoted == 0, "a sound thread beside the runaway was demoted\n");
        },
        testing::ExitedWithCode(0), "held");
  }
}

// A program the process starts, directly or through the desktop's opener, runs under
// the real-time limit the process started with, not the one it set for its own threads.
TEST_F(RealTimeLimitDeathTest, ChildrenStartWithTheLimitTheProcessStartedWith) {
  const QString fakeOpenerFolder = home.path() + QStringLiteral("/bin");
  ASSERT_TRUE(QDir().mkpath(fakeOpenerFolder));
  const QString fakeOpener = fakeOpenerFolder + QStringLiteral("/xdg-open");
  {
    QFile script(fakeOpener);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Written whole under another name, then renamed: the test reads it only complete.
    script.write("#!/bin/sh\ncat /proc/$$/limits > \"$1.part\" && mv \"$1.part\" \"$1\"\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  const QByteArray path = fakeOpenerFolder.toUtf8() + ':' + qgetenv("PATH");
  const QString opened = home.path() + QStringLiteral("/opened-limits");
  EXPECT_EXIT(
      {
        setRealTimeLimit(oneSecond, oneSecond);
        const QByteArray started = ownRealTimeLine();
        std::thread([] { platform::foundation::raiseCurrentThreadForAudio("test sound"); }).join();
        if (ownRealTimeLine() == started) endWith(false, "the process set no limit of its own\n");

        QProcess child;
        ChildProcess::prepare(child);
        child.start(QStringLiteral("cat"), {QStringLiteral("/proc/self/limits")});
        if (!child.waitForFinished(int(testsupport::patientWaitSeconds * 1000))) endWith(false, "cat did not end\n");
        if (realTimeLine(child.readAllStandardOutput()) != started) endWith(false, "a started program's limit\n");

        qputenv("PATH", path);
        if (!ChildProcess::openURL(QUrl::fromLocalFile(opened))) endWith(false, "the opener did not start\n");
        if (!testsupport::runLoopUntil([&] { return QFile::exists(opened); })) endWith(false, "nothing opened\n");
        QFile written(opened);
        endWith(written.open(QIODevice::ReadOnly) && realTimeLine(written.readAll()) == started,
                "the opener's limit\n");
      },
      testing::ExitedWithCode(0), "held");
}

}  // namespace
