/*
 * Rebuilds uploaded files on disk from the body pieces a local HTTP server hands over, so that a
 * test can compare them with their source. A piece at offset 0 opens the stored file where its
 * range begins, later pieces go through the same open file, and an empty piece ends the body and
 * checks its length. Mismatches are collected as texts instead of stopping the transfer. One mutex
 * guards the maps and the problem list, which the receiver and the getters share.
 */
#include "tests/SonbrixKit/core/api/ReceivedUploads.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace sonbrixtest {

namespace {

struct ContentRange {
  qint64 first = 0;
  qint64 last = -1;
  qint64 total = -1;
};

std::optional<ContentRange> parsedRange(const QByteArray& text) {
  static const QRegularExpression pattern(QStringLiteral(R"(^bytes (\d+)-(\d+)/(\d+)$)"));
  const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(text));
  if (!match.hasMatch()) return std::nullopt;
  return ContentRange{match.captured(1).toLongLong(), match.captured(2).toLongLong(), match.captured(3).toLongLong()};
}

}  // namespace

ReceivedUploads::ReceivedUploads(testsupport::LocalHttpServer& server, QString folder)
    : server_(server), folder_(std::move(folder)) {
  QDir().mkpath(folder_);
  server_.setBodyReceiver([this](const testsupport::LocalHttpServer::Request& request, qint64 offset,
                                 const QByteArray& piece) { receive(request, offset, piece); });
}

// The receiver's lambda holds `this`, so it has to be taken off the server before the members go.
ReceivedUploads::~ReceivedUploads() { server_.setBodyReceiver(nullptr); }

QString ReceivedUploads::storedFile(const QString& path) const {
  // Slashes become underscores so that a path names one file directly in the folder: "/up/a" is
  // kept as "_up_a".
  return QDir(folder_).filePath(QString(path).replace(QLatin1Char('/'), QLatin1Char('_')));
}

void ReceivedUploads::receive(const testsupport::LocalHttpServer::Request& request, qint64 offset,
                              const QByteArray& piece) {
  std::lock_guard lock(mutex_);
  if (offset == 0 && !begin(request)) return;
  const auto found = arriving_.find(request.path);
  if (found == arriving_.end()) return;
  if (!piece.isEmpty()) {
    if (found->file->write(piece) != piece.size()) {
      problems_ << QStringLiteral("%1: cannot store %2").arg(request.path, found->file->errorString());
    }
    return;
  }
  // At the closing empty piece the offset is the number of bytes received.
  if (offset != found->length) {
    problems_ << QStringLiteral("%1: %2 bytes under \"%3\"")
                     .arg(request.path)
                     .arg(offset)
                     .arg(QString::fromLatin1(request.header("Content-Range")));
  }
  // Dropping the entry destroys the QFile, which flushes and closes it; holdsCopyOf() sees the
  // whole body only after that.
  arriving_.erase(found);
}

bool ReceivedUploads::begin(const testsupport::LocalHttpServer::Request& request) {
  const QByteArray rangeText = request.header("Content-Range");
  // Without a range, a Content-Length of 5 gives bytes 0 to 4 and an unknown total of -1.
  ContentRange range{0, request.header("Content-Length").toLongLong() - 1, -1};
  if (!rangeText.isNull()) {
    const auto parsed = parsedRange(rangeText);
    if (!parsed) {
      problems_ << QStringLiteral("%1: unreadable range \"%2\"").arg(request.path, QString::fromLatin1(rangeText));
      return false;
    }
    range = *parsed;
    ranges_[request.path] << QString::fromLatin1(rangeText);
  }
  // A body from byte 0 begins the upload anew.
  const bool fresh = range.first == 0;
  // A path without an earlier total falls back to this range's own, so a first part never counts
  // as a change.
  if (!fresh && range.total >= 0 && totals_.value(request.path, range.total) != range.total) {
    problems_ << QStringLiteral("%1: total changed to %2").arg(request.path).arg(range.total);
  }
  totals_[request.path] = range.total;
  auto file = std::make_shared<QFile>(storedFile(request.path));
  // WriteOnly empties the file, while ReadWrite keeps the parts already stored.
  if (!file->open(fresh ? QIODevice::WriteOnly : QIODevice::ReadWrite) || !file->seek(range.first)) {
    problems_ << QStringLiteral("%1: cannot store %2").arg(request.path, file->errorString());
    return false;
  }
  // Both ends are inclusive: "bytes 100-199/500" makes 100 bytes.
  arriving_.insert(request.path, {range.last - range.first + 1, file});
  return true;
}

QStringList ReceivedUploads::ranges(const QString& path) const {
  std::lock_guard lock(mutex_);
  return ranges_.value(path);
}

QStringList ReceivedUploads::problems() const {
  std::lock_guard lock(mutex_);
  return problems_;
}

bool ReceivedUploads::holdsCopyOf(const QString& path, const QString& original) const {
  QFile stored(storedFile(path));
  QFile expected(original);
  if (!stored.open(QIODevice::ReadOnly) || !expected.open(QIODevice::ReadOnly)) return false;
  if (stored.size() != expected.size()) return false;
  constexpr qint64 chunk = 1024 * 1024;
  while (!expected.atEnd()) {
    if (stored.read(chunk) != expected.read(chunk)) return false;
  }
  return true;
}

}  // namespace sonbrixtest
