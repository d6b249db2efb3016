#pragma once

// How the stand-in's state reads the service's records, shared by its sources.
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

namespace testsupport::standinrecords {

inline const QString dataKey = QStringLiteral("data");

// The user a record names ("profileID", "userID" or "userId"), empty for none.
inline QString userIdOf(const QJsonObject& record) {
  for (const char* key : {"profileID", "userID", "userId"}) {
    const QString id = record.value(QLatin1String(key)).toString();
    if (!id.isEmpty()) return id;
  }
  return {};
}

inline bool isPost(const QJsonObject& record) { return record.contains(QLatin1String("videoID")); }

inline QStringList textsOf(const QJsonValue& list) {
  QStringList texts;
  for (const QJsonValue& each : list.toArray()) texts << each.toString();
  return texts;
}

// A route's captured parts when it has the shape `pattern`, else none.
inline std::optional<QStringList> matched(const QString& route, const QString& pattern) {
  const QRegularExpression shape(QLatin1Char('^') + pattern + QLatin1Char('$'));
  const QRegularExpressionMatch match = shape.match(route);
  if (!match.hasMatch()) return std::nullopt;
  return match.capturedTexts().mid(1);
}

}  // namespace testsupport::standinrecords
