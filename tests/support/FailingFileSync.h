#pragma once

#include <QStringList>

#include <cerrno>

namespace testsupport {

// While it lives, every fdatasync in this process of a file whose name ends in one of
// `suffixes` fails with `error`, as on a failing disk (EIO) or a full thin volume; every
// other file syncs as usual. It stands in for the system's fdatasync itself, so whatever
// calls it, on any thread, meets the failure. One at a time.
class FailingFileSync {
 public:
  explicit FailingFileSync(const QStringList& suffixes, int error = EIO);
  ~FailingFileSync();
  FailingFileSync(const FailingFileSync&) = delete;
  FailingFileSync& operator=(const FailingFileSync&) = delete;

  // The paths whose syncs failed so far, in order.
  QStringList failures() const;
};

}  // namespace testsupport
