/*
 * Records analytics calls locally: each one becomes a line in a JSON lines file and an entry in a
 * bounded list in memory. The setters first store their state under the lock, then release it and
 * call append, which locks again, stamps the record and writes it to both places. The lock is not
 * recursive, so append must not be called while it is held.
 */
#include "platform/services/AnalyticsClient.h"

#include "platform/services/JsonLinesFile.h"

#include <QJsonObject>

namespace platform::services {

namespace {
QString kindName(AnalyticsClient::RecordKind kind) {
  switch (kind) {
    case AnalyticsClient::RecordKind::Configure:
      return QStringLiteral("configure");
    case AnalyticsClient::RecordKind::Event:
      return QStringLiteral("event");
    case AnalyticsClient::RecordKind::UserId:
      return QStringLiteral("userId");
    case AnalyticsClient::RecordKind::UserProperties:
      return QStringLiteral("userProperties");
  }
  // Reached only by a value outside the enumeration.
  return {};
}

// The server's address without user info or query, either of which may carry a credential.
QString recordedAddress(const QUrl& server) {
  return server.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toString();
}

QJsonObject jsonLine(const AnalyticsClient::Record& record) {
  QJsonObject line{{QStringLiteral("type"), kindName(record.kind)},
                   {QStringLiteral("time"), record.time.toString(Qt::ISODateWithMs)}};
  // Empty names and user ids are left out, so a user id record without "userId" marks that the id
  // was cleared.
  if (!record.name.isEmpty()) line.insert(QStringLiteral("name"), record.name);
  if (!record.userId.isEmpty()) line.insert(QStringLiteral("userId"), record.userId);
  // The other kinds write "properties" even when the map is empty.
  if (record.kind != AnalyticsClient::RecordKind::UserId) {
    line.insert(QStringLiteral("properties"), QJsonObject::fromVariantMap(record.properties));
  }
  return line;
}
}  // namespace

AnalyticsClient& AnalyticsClient::sharedInstance() {
  static AnalyticsClient client;
  return client;
}

void AnalyticsClient::configure(const Configuration& configuration) {
  {
    // The inner scope ends the lock before append takes it. Configuring again replaces the earlier
    // settings and adds another record.
    std::lock_guard lock(mutex_);
    configuration_ = configuration;
    configured_ = true;
  }
  // The key stays in memory only.
  append({RecordKind::Configure,
          {},
          {{QStringLiteral("serverUrl"), recordedAddress(configuration.serverUrl)},
           {QStringLiteral("minTimeBetweenSessionsMillis"), configuration.minTimeBetweenSessionsMillis},
           {QStringLiteral("trackingSessionEvents"), configuration.trackingSessionEvents},
           {QStringLiteral("useAdvertisingIdForDeviceId"), configuration.useAdvertisingIdForDeviceId},
           {QStringLiteral("hasApiKey"), !configuration.apiKey.isEmpty()}},
          {},
          {}});
}

bool AnalyticsClient::isConfigured() const {
  std::lock_guard lock(mutex_);
  return configured_;
}

void AnalyticsClient::logEvent(const QString& name, const QVariantMap& properties) {
  append({RecordKind::Event, name, properties, {}, {}});
}

void AnalyticsClient::setUserId(const QString& userId) {
  {
    std::lock_guard lock(mutex_);
    userId_ = userId.isEmpty() ? QString() : userId;
  }
  // The record is left blank here because append fills in the current user id.
  append({RecordKind::UserId, {}, {}, {}, {}});
}

void AnalyticsClient::setUserProperties(const QVariantMap& properties) {
  {
    std::lock_guard lock(mutex_);
    // The new map replaces the old one whole; properties missing from it are not kept.
    userProperties_ = properties;
  }
  append({RecordKind::UserProperties, {}, properties, {}, {}});
}

QString AnalyticsClient::userId() const {
  std::lock_guard lock(mutex_);
  return userId_;
}

QVariantMap AnalyticsClient::userProperties() const {
  std::lock_guard lock(mutex_);
  return userProperties_;
}

std::vector<AnalyticsClient::Record> AnalyticsClient::records() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller can walk it while other threads go on logging.
  return {records_.begin(), records_.end()};
}

void AnalyticsClient::clearRecords() {
  std::lock_guard lock(mutex_);
  // Empties only the list in memory; lines already in the file stay.
  records_.clear();
}

QString AnalyticsClient::logFilePath() const { return JsonLinesFile::path(logFileName); }

void AnalyticsClient::append(Record record) {
  std::lock_guard lock(mutex_);
  // User id and time are set here for every kind, overwriting whatever the caller passed. Doing
  // this under the lock that also covers the write keeps the file and the list in the same order.
  record.userId = userId_;
  record.time = QDateTime::currentDateTimeUtc();
  // The line is built before the record is moved into the list.
  JsonLinesFile::append(logFileName, jsonLine(record));
  records_.push_back(std::move(record));
  // One record is added per call, so dropping a single oldest one is enough to hold the limit.
  if (records_.size() > keptRecords) records_.pop_front();
}

}  // namespace platform::services
