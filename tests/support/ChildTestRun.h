#pragma once

#include "tests/support/RunLoop.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <optional>

namespace testsupport {

// Runs the disabled test `filter` of this test program as a child process with
// `variables` added to its environment, until it ends by itself or is killed after
// `killAfter` seconds; answers whether it ended by a signal. Its output goes to the
// file `log` (a pipe nobody reads while the test waits could fill and stop the child)
// and is shown when it ends with a failure.
inline bool runChildTest(const QString& filter, const QProcessEnvironment& variables, const QString& log,
                         std::optional<double> killAfter = std::nullopt) {
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(variables);
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.setStandardOutputFile(log);
  child.start(QCoreApplication::applicationFilePath(), {"--gtest_also_run_disabled_tests", "--gtest_filter=" + filter});
  EXPECT_TRUE(child.waitForStarted(int(patientWaitSeconds * 1000)));
  if (killAfter && !child.waitForFinished(int(*killAfter * 1000))) child.kill();
  if (child.state() != QProcess::NotRunning) {
    EXPECT_TRUE(child.waitForFinished(int(patientWaitSeconds * 1000))) << "the child never ended";
  }
  const bool killed = child.exitStatus() == QProcess::CrashExit;
  if (!killed) {
    QFile output(log);
    EXPECT_EQ(child.exitCode(), 0) << (output.open(QIODevice::ReadOnly) ? output.readAll().toStdString() : "");
  }
  return killed;
}

}  // namespace testsupport
