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

// A figure of /proc/self/status in bytes ("VmRSS:", "VmHWM:"); 0 when unknown.
inline qint64 statusBytes(const QByteArray& field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  // Read whole: a file of /proc reports no size, so it is always at its end.
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').first().toLongLong() * 1024;
  }
  return 0;
}

// The process's resident memory in bytes; 0 when unknown.
inline qint64 residentBytes() { return statusBytes("VmRSS:"); }

// The most the process's resident memory reached since it started or since
// `resetPeakResidentBytes`, which says whether the kernel let it start again.
inline qint64 peakResidentBytes() { return statusBytes("VmHWM:"); }
inline bool resetPeakResidentBytes() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// The bytes the process's heap has handed out and not had back: unlike resident
// memory, untouched by what the allocator keeps of freed blocks.
inline qint64 heapBytesInUse() { return qint64(mallinfo2().uordblks); }

}  // namespace testsupport
