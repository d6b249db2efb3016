#pragma once

#include "platform/mapping/ValueTransformer.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace platform::mapping {

// One property of a record as the mapping sees it, whatever the record's type:
// where its value sits in JSON and how it is read from and written to a record.
// `read` and `write` are given a pointer to the record; `write` answers false when
// the value does not fit the property's type.
struct PropertyMapping {
  QString name;
  // A JSON key, or a dotted path into nested objects ("user.id"); the name when empty.
  QString key;
  // False for a property that takes no part in JSON.
  bool mapped = true;
  std::optional<ValueTransformer> transformer;
  std::function<QVariant(const void* record)> read;
  std::function<bool(void* record, const QVariant& value)> write;
  // The property's C++ type, for error texts.
  QString typeName;

  const QString& jsonKey() const { return key.isEmpty() ? name : key; }
};

}  // namespace platform::mapping
