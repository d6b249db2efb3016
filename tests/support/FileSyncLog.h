#pragma once

#include "platform/foundation/FileSync.h"

#include <QString>

#include <sys/types.h>
#include <mutex>
#include <vector>

namespace testsupport {

// Every file sync of the program while it lives, in order: whichever writer put a file on
// disk, under whichever name, a test can ask whether the file now at a path had its
// contents and then the name pointing at it put on disk by now. Installs itself as the
// program's sync observer; one at a time.
class FileSyncLog {
 public:
  FileSyncLog();
  ~FileSyncLog();
  FileSyncLog(const FileSyncLog&) = delete;
  FileSyncLog& operator=(const FileSyncLog&) = delete;

  // Whether the file at `path` had its contents and, after them, its entry there synced.
  bool isOnDisk(const QString& path) const;

 private:
  struct Step {
    platform::foundation::FileSyncStep step;
    QString path;
    dev_t device;
    ino_t inode;
  };

  mutable std::mutex mutex_;
  std::vector<Step> steps_;
};

}  // namespace testsupport
