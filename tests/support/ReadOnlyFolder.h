#pragma once

#include <QString>

#include <linux/capability.h>

namespace testsupport {

// While it lives, `path` is a folder nothing can be made or renamed in (mode 0555), as
// on a read-only disk, even for a test that runs as root: the calling thread gives up
// the privilege that overrides file modes, and takes it back at the end. Other threads
// keep theirs, so what is to meet the folder must run on the calling thread.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const QString& path);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // Whether the folder is read-only for the calling thread now.
  bool holds() const { return holds_; }

 private:
  QString path_;
  unsigned mode_ = 0;
  __user_cap_data_struct privileges_[2] = {};
  bool privilegesDropped_ = false;
  bool holds_ = false;
};

}  // namespace testsupport
