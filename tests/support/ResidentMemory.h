#pragma once

#include <QFile>
#include <QtGlobal>

#include <malloc.h>

namespace testsupport {

// AddressSanitizer holds freed memory back on purpose, so resident memory says
// nothing about what the code under test keeps.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool residentMemoryIsMeaningful = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool residentMemoryIsMeaningful = false;
#else
constexpr bool residentMemoryIsMeaningful = true;
#endif
#else
constexpr bool residentMemoryIsMeaningful = true;
#endif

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

// The bytes the process's heap has handed out and not had back: unlike resident
// memory, untouched by what the allocator keeps of freed blocks.
inline qint64 heapBytesInUse() { return qint64(mallinfo2().uordblks); }

}  // namespace testsupport
