/*
 * Reads the analytics client's log back line by line, keeping the properties of records that match
 * a type and, if given, a name.
 */
#include "tests/support/AnalyticsLog.h"

#include "platform/services/AnalyticsClient.h"

#include <QFile>
#include <QJsonDocument>

namespace testsupport {

namespace {
// A null name matches every record of the type. A log that cannot be opened gives an empty list.
QList<QJsonObject> loggedProperties(const QString& type, const QString& name) {
  QFile file(platform::services::AnalyticsClient::sharedInstance().logFilePath());
  if (!file.open(QIODevice::ReadOnly)) return {};
  QList<QJsonObject> found;
  // The piece after a final newline parses to an empty object, which matches no type.
  for (const QByteArray& line : file.readAll().split('\n')) {
    const QJsonObject record = QJsonDocument::fromJson(line).object();
    if (record.value(QStringLiteral("type")) == type && (name.isNull() || record.value(QStringLiteral("name")) == name))
      found << record.value(QStringLiteral("properties")).toObject();
  }
  return found;
}
}  // namespace

QList<QJsonObject> loggedAnalyticsEvents(const QString& name) {
  return loggedProperties(QStringLiteral("event"), name);
}

QList<QJsonObject> loggedUserProperties() { return loggedProperties(QStringLiteral("userProperties"), QString()); }

}  // namespace testsupport
