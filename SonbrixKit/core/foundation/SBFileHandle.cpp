/*
 * Measures a file and describes its parts by start offset and length, without reading any content.
 */
#include "SonbrixKit/core/foundation/SBFileHandle.h"

#include <QFile>

#include <algorithm>

quint64 SBFileHandle::lengthOfFile(const QUrl& file) const {
  QFile readable(file.toLocalFile());
  if (!readable.open(QIODevice::ReadOnly)) return 0;
  return quint64(std::max<qint64>(readable.size(), 0));
}

std::shared_ptr<SBFilePart> SBFileHandle::createPart(const QUrl& file, quint64 partNumber, quint64 partSize,
                                                     quint64 length) const {
  // Offsets use the nominal part size, so a shorter last part still starts correctly: part 3 with
  // size 5 starts at 10.
  return std::make_shared<SBFilePart>(file, partSize * (partNumber - 1), length);
}
