/*
 * Splits a file into upload parts by asking the file handle for its length and then for one part
 * per stretch of bytes.
 */
#include "SonbrixKit/core/foundation/SBFileManager.h"

#include "SonbrixKit/core/foundation/SBLogger.h"

SBFileManager::SBFileManager(std::shared_ptr<SBFileHandle> fileHandle) : fileHandle_(std::move(fileHandle)) {}

std::vector<std::shared_ptr<SBFilePart>> SBFileManager::splitFileIntoParts(const QUrl& file,
                                                                           quint64 minimumPartSize) const {
  const quint64 length = fileHandle_->lengthOfFile(file);
  // Division rounded up; minimumPartSize must be above 0. For 12 bytes and size 5, (12 + 4) / 5 =
  // 3 parts of 5, 5 and 2. Length 0 gives count 0, which skips the loop.
  const quint64 count = (length + minimumPartSize - 1) / minimumPartSize;
  SBLog("INFO", QStringLiteral("Split filesize: %1 mb into %2 parts").arg(length >> 20).arg(count));
  std::vector<std::shared_ptr<SBFilePart>> parts;
  for (quint64 number = 1; number <= count; ++number) {
    const quint64 partLength = number < count ? minimumPartSize : length - minimumPartSize * (count - 1);
    parts.push_back(fileHandle_->createPart(file, number, minimumPartSize, partLength));
  }
  return parts;
}
