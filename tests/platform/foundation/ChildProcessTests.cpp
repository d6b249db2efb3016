// A program started from a thread that ends before the program does is not ended
// with that thread: the parent-death signal follows the thread that forked, so only a
// child of the main thread, which lives as long as the program, is tied to it.
#include "platform/foundation/ChildProcess.h"
#include "tests/support/RunLoop.h"

#include <signal.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace ChildProcess = platform::foundation::ChildProcess;

namespace {

bool isAlive(qint64 process) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(process));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

TEST(ChildProcess, AProgramStartedFromAThreadThatEndsRunsOn) {
  std::unique_ptr<QProcess> child;
  std::thread([&] {
    child = std::make_unique<QProcess>();
    ChildProcess::prepare(*child);
    child->start(QStringLiteral("sleep"), {QStringLiteral("60")});
    child->waitForStarted(int(testsupport::patientWaitSeconds * 1000));
    child->moveToThread(QCoreApplication::instance()->thread());
  }).join();
  ASSERT_EQ(child->state(), QProcess::Running);
  const qint64 process = child->processId();
  // The signal, were it asked for, comes as the thread ends: the child would be gone now.
  testsupport::runLoopFor(1.0);
  EXPECT_TRUE(isAlive(process)) << "the program ended with the thread that started it";
  child->kill();
  EXPECT_TRUE(child->waitForFinished(int(testsupport::patientWaitSeconds * 1000)));
}

}  // namespace
