#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace platform::mapping {

// A key or a dotted path of keys into nested JSON objects ("pagination.cursors.after").
class JsonKeyPath {
 public:
  explicit JsonKeyPath(const QString& path);

  // The value at the path; undefined when a step is absent or null. `wrongStep`,
  // when given, is set when a step before the last holds something other than an
  // object, which also answers undefined.
  QJsonValue read(const QJsonObject& json, bool* wrongStep = nullptr) const;
  // Puts `value` at the path, creating the objects of the steps before it and
  // keeping what they already hold.
  void write(QJsonObject& json, const QJsonValue& value) const;

 private:
  QStringList steps_;
};

}  // namespace platform::mapping
