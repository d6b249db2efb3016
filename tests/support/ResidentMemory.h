#pragma once

#include <QFile>
#include <QtGlobal>

namespace testsupport {

// The process's resident memory in bytes (VmRSS of /proc/self/status); 0 when unknown.
inline qint64 residentBytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  // Read whole: a file of /proc reports no size, so it is always at its end.
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
  }
  return 0;
}

}  // namespace testsupport
