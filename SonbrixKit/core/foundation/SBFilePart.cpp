/*
 * Records a byte range of a file and checks that the file on disk is still long enough to contain
 * it.
 */
#include "SonbrixKit/core/foundation/SBFilePart.h"

#include <QFileInfo>

SBFilePart::SBFilePart(QUrl originalFile, quint64 startLocation, quint64 partLength)
    : originalFile_(std::move(originalFile)), startLocation_(startLocation), partLength_(partLength) {}

bool SBFilePart::isWhole() const {
  const QFileInfo original(originalFile_.toLocalFile());
  return original.isFile() && quint64(original.size()) >= endLocation();
}
