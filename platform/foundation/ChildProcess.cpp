#include "platform/foundation/ChildProcess.h"

#include "platform/foundation/ThreadPriority.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <vector>

namespace platform::foundation::ChildProcess {

namespace {

template <typename Call>
auto retryingInterrupted(Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

// In the child, between fork and exec: the child is killed when the thread that
// forked it ends. A parent gone before the signal was asked for is seen as a changed
// parent, and the child ends at once. Only system calls.
void endWithParent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
}

}  // namespace

void prepare(QProcess& process) {
  const pid_t parent = getpid();
  const bool onMainThread = syscall(SYS_gettid) == parent;
  process.setChildProcessModifier([parent, onMainThread] {
    restoreStartingRealTimeLimit();
    if (onMainThread) endWithParent(parent);
  });
}

// QProcess::startDetached runs no child modifier on this Qt, so a detached program
// starts here: in a grandchild, which init adopts, with the starting limits put back.
// The child lives only until the grandchild has run the program or failed to, which
// the grandchild tells through a pipe that closes when the program runs.
bool startDetached(const QString& program, const QStringList& arguments) {
  const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
  if (path.isEmpty()) return false;
  std::vector<QByteArray> words{QFile::encodeName(path)};
  for (const QString& argument : arguments) words.push_back(argument.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    // Only system calls from here on: the other threads' locks stayed behind.
    close(report[0]);
    setsid();
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      // A program starts with every signal let through, whichever thread started it.
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      restoreStartingRealTimeLimit();
      execv(argv[0], argv.data());
      const int failure = errno;
      const ssize_t written = write(report[1], &failure, sizeof failure);
      static_cast<void>(written);
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(report[1]);
  int status = 0;
  if (child > 0) retryingInterrupted([&] { return waitpid(child, &status, 0); });
  int failure = 0;
  const ssize_t told = retryingInterrupted([&] { return read(report[0], &failure, sizeof failure); });
  close(report[0]);
  return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && told == 0;
}

bool openURL(const QUrl& url) {
  const QString target = url.isLocalFile() ? url.toLocalFile() : QString::fromUtf8(url.toEncoded());
  return startDetached(QStringLiteral("xdg-open"), {target});
}

}  // namespace platform::foundation::ChildProcess
