#include "tests/SonbrixKit/core/ReceivedUploads.h"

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
  server_.setBodyReceiver([this](const testsupport::LocalHttpServer::Request& request) { receive(request); });
}

ReceivedUploads::~ReceivedUploads() { server_.setBodyReceiver(nullptr); }

QString ReceivedUploads::storedFile(const QString& path) const {
  return QDir(folder_).filePath(QString(path).replace(QLatin1Char('/'), QLatin1Char('_')));
}

void ReceivedUploads::receive(const testsupport::LocalHttpServer::Request& request) {
  if (request.method != "PUT") return;
  const QByteArray rangeText = request.header("Content-Range");
  ContentRange range{0, request.body.size() - 1, -1};
  std::lock_guard lock(mutex_);
  if (!rangeText.isNull()) {
    const auto parsed = parsedRange(rangeText);
    if (!parsed) {
      problems_ << QStringLiteral("%1: unreadable range \"%2\"").arg(request.path, QString::fromLatin1(rangeText));
      return;
    }
    range = *parsed;
    ranges_[request.path] << QString::fromLatin1(rangeText);
  }
  if (range.last - range.first + 1 != request.body.size()) {
    problems_ << QStringLiteral("%1: %2 bytes under \"%3\"")
                     .arg(request.path)
                     .arg(request.body.size())
                     .arg(QString::fromLatin1(rangeText));
  }
  if (range.total >= 0 && totals_.value(request.path, range.total) != range.total) {
    problems_ << QStringLiteral("%1: total changed to %2").arg(request.path).arg(range.total);
  }
  totals_[request.path] = range.total;
  QFile stored(storedFile(request.path));
  if (!stored.open(QIODevice::ReadWrite) || !stored.seek(range.first) ||
      stored.write(request.body) != request.body.size()) {
    problems_ << QStringLiteral("%1: cannot store %2").arg(request.path, stored.errorString());
  }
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
