#pragma once

#include <QUrl>
#include <QtGlobal>

// One byte range of a file, sent as one request of an upload in parts, read from
// the file in place.
class SBFilePart {
 public:
  SBFilePart(QUrl originalFile, quint64 startLocation, quint64 partLength);

  const QUrl& originalFile() const { return originalFile_; }
  quint64 startLocation() const { return startLocation_; }
  quint64 partLength() const { return partLength_; }
  // One past the last byte.
  quint64 endLocation() const { return startLocation_ + partLength_; }

  // Whether the original still holds the whole range.
  bool isWhole() const;

 private:
  const QUrl originalFile_;
  const quint64 startLocation_;
  const quint64 partLength_;
};
