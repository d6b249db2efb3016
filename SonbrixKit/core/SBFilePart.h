#pragma once

#include <QUrl>
#include <QtGlobal>

#include <mutex>

// One byte range of a file, sent as one request of an upload in parts. The range's
// bytes are copied into a temporary file of their own when they are first asked
// for; the file manager deletes that file when the part's upload ends.
class SBFilePart {
 public:
  SBFilePart(QUrl originalFile, quint64 startLocation, quint64 partLength);

  const QUrl& originalFile() const { return originalFile_; }
  quint64 startLocation() const { return startLocation_; }
  quint64 partLength() const { return partLength_; }
  // One past the last byte.
  quint64 endLocation() const { return startLocation_ + partLength_; }

  // The temporary file, cut from the original in pieces on the first call (so
  // memory holds a small buffer, never the part); an empty URL when the original
  // no longer holds the whole range or the copy cannot be written.
  QUrl file();
  // The temporary file when `file` has made one, else an empty URL.
  QUrl madeFile() const;

 private:
  QUrl cut() const;

  const QUrl originalFile_;
  const quint64 startLocation_;
  const quint64 partLength_;
  mutable std::mutex mutex_;
  bool cutDone_ = false;
  QUrl file_;
};
