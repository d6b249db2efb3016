#pragma once

#include "platform/foundation/Error.h"
#include "platform/mapping/JsonKeyPath.h"
#include "platform/mapping/PropertyMapping.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace platform::mapping {

// Whether properties without a value are left out of a record's JSON form or
// written as JSON null.
enum class NullValues { Omit, Write };

// The type-independent work of a record's map, in both directions. Reading: a key
// that is absent or JSON null leaves its property as it is; a value passes through
// the property's transformer, if any, then must fit the property's type. Writing:
// every mapped property goes under its key (dotted paths build nested objects)
// through the reverse of its transformer.
class RecordMapping {
 public:
  RecordMapping(QString recordName, NullValues nulls, std::vector<PropertyMapping> properties);

  bool fromJson(const QJsonObject& json, void* record, foundation::Error* error) const;
  QJsonObject toJson(const void* record) const;

  // Property name → value, leaving out properties without a value; unmapped
  // properties included.
  QVariantMap values(const void* record) const;
  // Assigns the entries of `values` to the properties of those names.
  bool assign(const QVariantMap& values, void* record, foundation::Error* error) const;

  const QString& recordName() const { return recordName_; }
  const std::vector<PropertyMapping>& properties() const { return properties_; }

 private:
  bool readProperty(const PropertyMapping& property, const JsonKeyPath& path, const QJsonObject& json, void* record,
                    foundation::Error* error) const;

  QString recordName_;
  NullValues nulls_;
  std::vector<PropertyMapping> properties_;
  std::vector<JsonKeyPath> paths_;  // one per property, split once
};

}  // namespace platform::mapping
