#pragma once

#include "platform/foundation/Error.h"
#include "platform/mapping/DatePattern.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

namespace platform::mapping {

// Converts one property's JSON value to the property's value and back. `fromJson`
// never sees an absent or null value (those leave the property at its default);
// for a value that does not fit it fills `error` and answers an invalid QVariant.
// `toJson` is given the property's value, which may be none (an invalid QVariant),
// and answers JSON null for none.
struct ValueTransformer {
  std::function<QVariant(const QJsonValue& json, foundation::Error* error)> fromJson;
  std::function<QJsonValue(const QVariant& value)> toJson;

  // Text ↔ QUrl; an empty address is written as null.
  static ValueTransformer url();
  // JSON boolean or number (non-zero is true) → bool; written as a JSON boolean.
  static ValueTransformer boolean();
  // Text ↔ QDateTime by `pattern`.
  static ValueTransformer date(const DatePattern& pattern);
  // Text ↔ integer by a table of names; a name not in the table reads as
  // `unknownValue`, and a number not in the table is written as `unknownName`.
  static ValueTransformer valueMap(const QList<std::pair<QString, qint64>>& names, qint64 unknownValue,
                                   const QString& unknownName);
};

}  // namespace platform::mapping
