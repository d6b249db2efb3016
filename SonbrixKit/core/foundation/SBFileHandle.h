#pragma once

#include "SonbrixKit/core/foundation/SBFilePart.h"

#include <QUrl>

#include <memory>

// The file operations of an upload in parts: a file's length and its parts. Holds
// no state; safe from any thread.
class SBFileHandle {
 public:
  // The number of bytes in the file; 0 when it cannot be read.
  quint64 lengthOfFile(const QUrl& file) const;
  // Part `partNumber` (from 1) of parts of `partSize` bytes, `length` bytes long.
  std::shared_ptr<SBFilePart> createPart(const QUrl& file, quint64 partNumber, quint64 partSize, quint64 length) const;
};
