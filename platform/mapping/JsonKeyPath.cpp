/*
 * Splits a dotted path into keys once, then follows them through nested objects to read or replace
 * one value. A path without dots is a single step, so the loop in read is skipped.
 */
#include "platform/mapping/JsonKeyPath.h"

#include <functional>

namespace platform::mapping {

JsonKeyPath::JsonKeyPath(const QString& path) : steps_(path.split(u'.')) {}

QJsonValue JsonKeyPath::read(const QJsonObject& json, bool* wrongStep) const {
  if (wrongStep) *wrongStep = false;
  QJsonObject current = json;
  for (qsizetype index = 0; index + 1 < steps_.size(); ++index) {
    const QJsonValue step = current.value(steps_[index]);
    if (step.isUndefined() || step.isNull()) return QJsonValue(QJsonValue::Undefined);
    if (!step.isObject()) {
      if (wrongStep) *wrongStep = true;
      return QJsonValue(QJsonValue::Undefined);
    }
    current = step.toObject();
  }
  // Splitting always gives at least one step, so last() has a key to take.
  const QJsonValue value = current.value(steps_.last());
  return value.isNull() ? QJsonValue(QJsonValue::Undefined) : value;
}

void JsonKeyPath::write(QJsonObject& json, const QJsonValue& value) const {
  // Qt's objects are values: each level is taken out, changed and put back.
  std::function<void(QJsonObject&, qsizetype)> put = [&](QJsonObject& level, qsizetype index) {
    if (index + 1 == steps_.size()) {
      level.insert(steps_[index], value);
      return;
    }
    // An absent step, or one holding something other than an object, gives an empty object here,
    // and the insert below then replaces what was there.
    QJsonObject inner = level.value(steps_[index]).toObject();
    put(inner, index + 1);
    level.insert(steps_[index], inner);
  };
  put(json, 0);
}

}  // namespace platform::mapping
