#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <mutex>
#include <vector>

namespace platform::services {

// What a local stand-in for an outside service was asked: kept in memory and
// appended as JSON lines to a file of the application-support folder. Safe to use
// from any thread.
class ServiceLog {
 public:
  struct Record {
    QString request;
    QVariantMap details;
    QDateTime time;
    // Process-wide order of the request among those of every stand-in, so a test can
    // tell in what order several outside services were asked.
    quint64 sequence = 0;
  };

  explicit ServiceLog(QString fileName) : fileName_(std::move(fileName)) {}

  void record(const QString& request, const QVariantMap& details = {});
  std::vector<Record> records() const;
  // The records of one kind of request, oldest first.
  std::vector<Record> records(const QString& request) const;
  void clear();
  QString filePath() const;

 private:
  QString fileName_;
  mutable std::mutex mutex_;
  std::vector<Record> records_;
};

}  // namespace platform::services