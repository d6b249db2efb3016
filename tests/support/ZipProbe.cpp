/*
 * Runs the external unzip program afresh for each question and judges by its exit code, so a
 * failed start or a timeout counts as a plain failure.
 */
#include "tests/support/ZipProbe.h"

#include <QProcess>

namespace testsupport {

namespace {

// The program's standard output; `ok` tells whether it ran and exited with 0.
QByteArray runUnzip(const QStringList& arguments, bool* ok) {
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), arguments);
  *ok = unzip.waitForFinished(60000) && unzip.exitStatus() == QProcess::NormalExit && unzip.exitCode() == 0;
  return unzip.readAllStandardOutput();
}

}  // namespace

ProbedZip probeZipFile(const QString& path) {
  ProbedZip probed;
  bool listed = false;
  runUnzip({QStringLiteral("-tqq"), path}, &probed.passesTest);
  const QByteArray names = runUnzip({QStringLiteral("-Z1"), path}, &listed);
  // The listing ends in a newline, so "a\nb\n" must give two names, not a third empty one.
  if (listed) probed.entryNames = QString::fromUtf8(names).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return probed;
}

QByteArray zipEntryContents(const QString& path, const QString& entryName) {
  bool ok = false;
  const QByteArray contents = runUnzip({QStringLiteral("-p"), path, entryName}, &ok);
  // Partial output of a failed run is dropped; an entry of no bytes looks the same.
  return ok ? contents : QByteArray();
}

}  // namespace testsupport
