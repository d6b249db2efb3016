#pragma once

#include <cerrno>

namespace testsupport {

// While it lives, every fsync of a folder in this process fails with `error`, as on a
// disk that fails (EIO) or a file system that cannot sync folders (EOPNOTSUPP); files
// sync as usual. It stands in for the system's fsync itself, so whatever calls it, on
// any thread, meets the failure. One at a time.
class FailingFolderSync {
 public:
  explicit FailingFolderSync(int error = EIO);
  ~FailingFolderSync();
  FailingFolderSync(const FailingFolderSync&) = delete;
  FailingFolderSync& operator=(const FailingFolderSync&) = delete;

  // How many folder syncs failed so far.
  int failures() const;
};

}  // namespace testsupport
