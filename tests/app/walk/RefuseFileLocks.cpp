// Preloaded into the program: a home on a file system that keeps no locks, as a
// network share without a lock service. flock on anything under the folder named by
// $VOCALYNE_TEST_NO_LOCKS_UNDER fails with the error number in
// $VOCALYNE_TEST_NO_LOCKS_ERROR; everything else locks as usual.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int flock(int descriptor, int operation) {
  using Flock = int (*)(int, int);
  static const auto realFlock = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
  const char* refusedUnder = std::getenv("VOCALYNE_TEST_NO_LOCKS_UNDER");
  const char* error = std::getenv("VOCALYNE_TEST_NO_LOCKS_ERROR");
  if (refusedUnder && *refusedUnder && error) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char path[4096];
    const ssize_t length = readlink(link, path, sizeof path - 1);
    if (length > 0) {
      path[length] = '\0';
      if (std::strncmp(path, refusedUnder, std::strlen(refusedUnder)) == 0) {
        errno = std::atoi(error);
        return -1;
      }
    }
  }
  return realFlock(descriptor, operation);
}
