#pragma once

#include "SonbrixKit/core/foundation/SBFileHandle.h"
#include "SonbrixKit/core/foundation/SBFilePart.h"

#include <QUrl>

#include <memory>
#include <vector>

// Cuts a file into the consecutive parts of an upload. Safe from any thread.
class SBFileManager {
 public:
  explicit SBFileManager(std::shared_ptr<SBFileHandle> fileHandle);

  const std::shared_ptr<SBFileHandle>& fileHandle() const { return fileHandle_; }

  // Parts of `minimumPartSize` bytes, the last one holding the rest; none for an
  // empty or unreadable file.
  std::vector<std::shared_ptr<SBFilePart>> splitFileIntoParts(const QUrl& file, quint64 minimumPartSize) const;

 private:
  std::shared_ptr<SBFileHandle> fileHandle_;
};
