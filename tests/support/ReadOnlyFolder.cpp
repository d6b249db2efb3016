/*
 * Strips write permission from a folder's mode and the overriding capability from the calling
 * thread, then asks the kernel whether writing is really refused; destruction undoes both.
 */
#include "tests/support/ReadOnlyFolder.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

namespace {
__user_cap_header_struct thisThread() { return {_LINUX_CAPABILITY_VERSION_3, 0}; }
}  // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& path) : path_(path) {
  const QByteArray encoded = QFile::encodeName(path);
  struct stat status {};
  if (::stat(encoded.constData(), &status) != 0 || !S_ISDIR(status.st_mode)) return;
  mode_ = status.st_mode & 07777;
  if (::chmod(encoded.constData(), 0555) != 0) return;
  auto header = thisThread();
  if (::syscall(SYS_capget, &header, privileges_) != 0) return;
  __user_cap_data_struct without[2] = {privileges_[0], privileges_[1]};
  // Only the effective bit goes. The permitted set keeps it, which lets the destructor raise it
  // again.
  without[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
  privilegesDropped_ = ::syscall(SYS_capset, &header, without) == 0;
  // AT_EACCESS tests with the effective ids and capabilities, the ones just changed.
  holds_ = privilegesDropped_ && ::faccessat(AT_FDCWD, encoded.constData(), W_OK, AT_EACCESS) != 0;
}

ReadOnlyFolder::~ReadOnlyFolder() {
  if (privilegesDropped_) {
    auto header = thisThread();
    ::syscall(SYS_capset, &header, privileges_);
  }
  if (mode_ != 0) ::chmod(QFile::encodeName(path_).constData(), mode_);
}

}  // namespace testsupport
