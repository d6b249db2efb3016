/*
 * Stamps each request with its time and a process-wide number, then adds it to the memory list and
 * the file together. Readers get copies of the list.
 */
#include "platform/services/ServiceLog.h"

#include "platform/services/JsonLinesFile.h"

#include <atomic>

namespace platform::services {

namespace {
std::atomic<quint64> nextSequence{1};
}  // namespace

void ServiceLog::record(const QString& request, const QVariantMap& details) {
  const Record entry{request, details, QDateTime::currentDateTimeUtc(), nextSequence++};
  const QJsonObject line{{QStringLiteral("request"), request},
                         {QStringLiteral("time"), entry.time.toString(Qt::ISODateWithMs)},
                         {QStringLiteral("details"), QJsonObject::fromVariantMap(details)}};
  // One lock covers the list and the file, so both hold this log's entries in the same order.
  std::lock_guard lock(mutex_);
  records_.push_back(entry);
  JsonLinesFile::append(fileName_, line);
}

std::vector<ServiceLog::Record> ServiceLog::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

std::vector<ServiceLog::Record> ServiceLog::records(const QString& request) const {
  std::vector<Record> matching;
  // Walks the copy the other overload makes under the lock; holding the non-recursive mutex here
  // too would deadlock.
  for (const Record& entry : records()) {
    if (entry.request == request) matching.push_back(entry);
  }
  return matching;
}

// Empties the list in memory; lines already in the file stay.
void ServiceLog::clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

QString ServiceLog::filePath() const { return JsonLinesFile::path(fileName_); }

}  // namespace platform::services
