#include "tests/support/FailingFolderSync.h"

#include <sys/stat.h>
#include <atomic>

#include <dlfcn.h>

namespace {

std::atomic<int> failingError = 0;
std::atomic<int> failureCount = 0;

}  // namespace

// Linked into a test program that uses the class above, this fsync takes the place of the
// C library's for the whole program; the real one answers whatever is not made to fail.
extern "C" int fsync(int file) {
  struct stat status {};
  if (const int error = failingError.load(); error != 0 && ::fstat(file, &status) == 0 && S_ISDIR(status.st_mode)) {
    ++failureCount;
    errno = error;
    return -1;
  }
  static const auto systemFsync = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
  return systemFsync(file);
}

namespace testsupport {

FailingFolderSync::FailingFolderSync(int error) {
  failureCount = 0;
  failingError = error;
}

FailingFolderSync::~FailingFolderSync() { failingError = 0; }

int FailingFolderSync::failures() const { return failureCount; }

}  // namespace testsupport
