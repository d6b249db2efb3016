#include "tests/support/FailingFileSync.h"

#include <QFile>

#include <atomic>
#include <mutex>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace {

struct Failing {
  std::mutex mutex;
  QStringList suffixes;
  QStringList failures;
};

Failing& failing() {
  static Failing shared;
  return shared;
}

std::atomic<int> failingError = 0;

QString pathOf(int file) {
  char path[PATH_MAX];
  const ssize_t length =
      ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(file)).constData(), path, sizeof path);
  return length > 0 ? QFile::decodeName(QByteArray(path, int(length))) : QString();
}

}  // namespace

// Linked into a test program that uses the class above, this fdatasync takes the place of
// the C library's for the whole program; the real one answers whatever is not made to fail.
extern "C" int fdatasync(int file) {
  if (const int error = failingError.load(); error != 0) {
    const QString path = pathOf(file);
    Failing& shared = failing();
    std::lock_guard lock(shared.mutex);
    for (const QString& suffix : shared.suffixes) {
      if (!path.endsWith(suffix)) continue;
      shared.failures << path;
      errno = error;
      return -1;
    }
  }
  static const auto systemFdatasync = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
  return systemFdatasync(file);
}

namespace testsupport {

FailingFileSync::FailingFileSync(const QStringList& suffixes, int error) {
  {
    std::lock_guard lock(failing().mutex);
    failing().suffixes = suffixes;
    failing().failures.clear();
  }
  failingError = error;
}

FailingFileSync::~FailingFileSync() { failingError = 0; }

QStringList FailingFileSync::failures() const {
  std::lock_guard lock(failing().mutex);
  return failing().failures;
}

}  // namespace testsupport
