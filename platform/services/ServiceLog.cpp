#include "platform/services/ServiceLog.h"

#include "platform/foundation/StandardPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

void ServiceLog::record(const QString& request, const QVariantMap& details) {
  const Record entry{request, details, QDateTime::currentDateTimeUtc()};
  const QJsonObject line{{QStringLiteral("request"), request},
                         {QStringLiteral("time"), entry.time.toString(Qt::ISODateWithMs)},
                         {QStringLiteral("details"), QJsonObject::fromVariantMap(details)}};
  std::lock_guard lock(mutex_);
  records_.push_back(entry);
  QFile file(filePath());
  if (file.open(QIODevice::Append)) file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

std::vector<ServiceLog::Record> ServiceLog::records() const {
  std::lock_guard lock(mutex_);
  return records_;
}

std::vector<ServiceLog::Record> ServiceLog::records(const QString& request) const {
  std::vector<Record> matching;
  for (const Record& entry : records()) {
    if (entry.request == request) matching.push_back(entry);
  }
  return matching;
}

void ServiceLog::clear() {
  std::lock_guard lock(mutex_);
  records_.clear();
}

QString ServiceLog::filePath() const { return StandardPaths::applicationSupport() + QLatin1Char('/') + fileName_; }

}  // namespace platform
