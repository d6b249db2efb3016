#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace platform::store {

enum class AttributeType { String, Integer, Float, Double, Boolean, Date, Data, Dictionary, Array };

struct AttributeDescription {
  QString name;
  AttributeType type = AttributeType::String;

  // The value as this attribute holds it (a float rounded to single precision, a
  // date in UTC...); an empty value for none or for a value of another kind.
  QVariant normalized(const QVariant& value) const;
};

enum class DeleteRule { Nullify, Cascade };

struct RelationshipDescription {
  QString name;
  QString destination;
  QString inverse;
  bool toMany = false;
  bool ordered = false;
  DeleteRule deleteRule = DeleteRule::Nullify;
};

class EntityDescription {
 public:
  QString name;
  QList<AttributeDescription> attributes;
  QList<RelationshipDescription> relationships;

  const AttributeDescription* attribute(const QString& name) const;
  const RelationshipDescription* relationship(const QString& name) const;
};

// The entities of a store, read from a model description in JSON:
//
//   { "name": "Model", "entities": [
//       { "name": "Project",
//         "attributes": [ { "name": "title", "type": "string" }, ... ],
//         "relationships": [ { "name": "clips", "destination": "Clip", "inverse": "project",
//                              "toMany": true, "ordered": true, "deleteRule": "cascade" } ] },
//       { "name": "Clip", ... "relationships": [ { "name": "project", "destination": "Project",
//                                                  "inverse": "clips" } ] } ] }
//
// Attribute types: "string", "integer" (64-bit), "float" (single precision),
// "double", "boolean", "date", "data", "dictionary" and "array" (the last two hold
// strings, numbers, booleans, dates, data, URLs, geometry and nested collections).
// Delete rules: "nullify" (the default) and "cascade". Relationships come in
// pairs: a to-many one and its to-one inverse. Names are identifiers ([A-Za-z_][A-Za-z0-9_]*) and must
// not begin with "Z_", which the store keeps for its own columns. Adding
// attributes to a model keeps its existing stores readable.
class ObjectModel {
 public:
  static std::shared_ptr<const ObjectModel> fromJson(const QByteArray& json, foundation::Error* error);
  static std::shared_ptr<const ObjectModel> fromFile(const QString& path, foundation::Error* error);

  const QString& name() const { return name_; }
  const QList<EntityDescription>& entities() const { return entities_; }
  const EntityDescription* entity(const QString& name) const;
  // The destination entity's relationship named as `relationship`'s inverse; null when there is none.
  const RelationshipDescription* inverse(const RelationshipDescription& relationship) const;

 private:
  QString name_;
  QList<EntityDescription> entities_;
};

}  // namespace platform::store
