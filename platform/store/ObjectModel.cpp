/*
 * Turns a JSON model description into a checked, read-only set of entities, and converts loose
 * values into the kind an attribute holds. Parsing takes two passes: each entity is read and
 * checked by itself, then, with all of them in place, each relationship is matched with its
 * inverse. The first problem found ends the work with an error and a null model, so a model that
 * is handed out has passed both. Lookups walk the lists by name and return pointers into the
 * model, which stay good as long as the model lives.
 */
#include "platform/store/ObjectModel.h"

#include "platform/store/StoreError.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace platform::store {

namespace {

// Type names are matched exactly, case included, so "String" finds nothing; readEntity reports the
// empty result as an unknown type.
std::optional<AttributeType> attributeTypeNamed(const QString& name) {
  static const QHash<QString, AttributeType> types = {
      {QStringLiteral("string"), AttributeType::String},   {QStringLiteral("integer"), AttributeType::Integer},
      {QStringLiteral("float"), AttributeType::Float},     {QStringLiteral("double"), AttributeType::Double},
      {QStringLiteral("boolean"), AttributeType::Boolean}, {QStringLiteral("date"), AttributeType::Date},
      {QStringLiteral("data"), AttributeType::Data},       {QStringLiteral("dictionary"), AttributeType::Dictionary},
      {QStringLiteral("array"), AttributeType::Array},
  };
  const auto found = types.find(name);
  if (found == types.end()) return std::nullopt;
  return *found;
}

// Names end up as table and column names in the store, so quotes, spaces and a leading digit are
// refused: "clip_2" passes, "2clip" does not. The prefix "Z_" is refused because the store builds
// its own columns with it, such as Z_PK. An empty name fails too, which is how a missing "name"
// key is caught.
bool isValidName(const QString& name) {
  static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return pattern.match(name).hasMatch() && !name.startsWith(QLatin1String("Z_"));
}

// Bool counts as a number, so true becomes 1 in an integer attribute, and the 1 that SQLite gives
// back for a boolean becomes true. Text such as "12" does not count, even though QVariant could
// convert it.
bool isNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::Bool:
      return true;
    default:
      return false;
  }
}

// Reads one entity; an empty message means it is well formed.
QString readEntity(const QJsonObject& object, EntityDescription& entity) {
  entity.name = object.value(QLatin1String("name")).toString();
  if (!isValidName(entity.name)) return QStringLiteral("an entity has an invalid name \"%1\"").arg(entity.name);
  QSet<QString> names;
  // One set covers both lists, so an attribute and a relationship of the same entity cannot share
  // a name either.
  const auto claim = [&](const QString& name) {
    if (!isValidName(name) || names.contains(name)) return false;
    names.insert(name);
    return true;
  };
  // A missing list reads as an empty array, so an entity without attributes is well formed.
  for (const QJsonValue& value : object.value(QLatin1String("attributes")).toArray()) {
    const QJsonObject json = value.toObject();
    AttributeDescription attribute;
    attribute.name = json.value(QLatin1String("name")).toString();
    const QString typeName = json.value(QLatin1String("type")).toString();
    const auto type = attributeTypeNamed(typeName);
    if (!claim(attribute.name))
      return QStringLiteral("%1 has an invalid or repeated name \"%2\"").arg(entity.name, attribute.name);
    if (!type) return QStringLiteral("%1.%2 has an unknown type \"%3\"").arg(entity.name, attribute.name, typeName);
    attribute.type = *type;
    entity.attributes << attribute;
  }
  for (const QJsonValue& value : object.value(QLatin1String("relationships")).toArray()) {
    const QJsonObject json = value.toObject();
    RelationshipDescription relationship;
    relationship.name = json.value(QLatin1String("name")).toString();
    relationship.destination = json.value(QLatin1String("destination")).toString();
    relationship.inverse = json.value(QLatin1String("inverse")).toString();
    relationship.toMany = json.value(QLatin1String("toMany")).toBool();
    relationship.ordered = json.value(QLatin1String("ordered")).toBool();
    // Anything but a string, a missing key included, reads as "nullify". A string outside the two
    // known rules is an error, so a misspelt "cascade" does not quietly become the default.
    const QString rule = json.value(QLatin1String("deleteRule")).toString(QStringLiteral("nullify"));
    if (rule != QLatin1String("nullify") && rule != QLatin1String("cascade")) {
      return QStringLiteral("%1.%2 has an unknown delete rule \"%3\"").arg(entity.name, relationship.name, rule);
    }
    relationship.deleteRule = rule == QLatin1String("cascade") ? DeleteRule::Cascade : DeleteRule::Nullify;
    if (!claim(relationship.name)) {
      return QStringLiteral("%1 has an invalid or repeated name \"%2\"").arg(entity.name, relationship.name);
    }
    entity.relationships << relationship;
  }
  return {};
}

// Runs once all entities are read, as a relationship may point at an entity declared further down.
// Both directions must agree: Project.clips with inverse "project" needs a Clip.project whose
// destination is Project and whose inverse is "clips".
QString checkInverses(const ObjectModel& model) {
  for (const EntityDescription& entity : model.entities()) {
    for (const RelationshipDescription& relationship : entity.relationships) {
      const RelationshipDescription* inverse = model.inverse(relationship);
      if (!inverse || inverse->destination != entity.name || inverse->inverse != relationship.name) {
        return QStringLiteral("%1.%2 has no matching inverse").arg(entity.name, relationship.name);
      }
      // The store gives a column to the to-one side alone, so two to-many sides would have nowhere
      // to be kept. The test also refuses one-to-one pairs, and a relationship that is its own
      // inverse, since its toMany equals itself.
      if (relationship.toMany == inverse->toMany) {
        return QStringLiteral("%1.%2 and its inverse must be one to-many and one to-one")
            .arg(entity.name, relationship.name);
      }
    }
  }
  return {};
}

}  // namespace

// A value of the wrong kind comes back empty, with no error, just as an absent one does.
// PersistentStore passes the values it reads through here as well, which turns SQLite's integers
// and doubles back into booleans and floats.
QVariant AttributeDescription::normalized(const QVariant& value) const {
  if (!value.isValid() || value.isNull()) return {};
  switch (type) {
    case AttributeType::String:
      return value.canConvert<QString>() ? QVariant(value.toString()) : QVariant();
    case AttributeType::Integer:
      return isNumber(value) ? QVariant(value.toLongLong()) : QVariant();
    case AttributeType::Float:
      return isNumber(value) ? QVariant(value.toFloat()) : QVariant();
    case AttributeType::Double:
      return isNumber(value) ? QVariant(value.toDouble()) : QVariant();
    case AttributeType::Boolean:
      return isNumber(value) ? QVariant(value.toBool()) : QVariant();
    case AttributeType::Date: {
      // Text is not parsed here, so a stored date has to be made a QDateTime first. Noon at UTC+2
      // is held as 10:00 UTC.
      if (value.typeId() != QMetaType::QDateTime) return {};
      const QDateTime date = value.toDateTime().toUTC();
      return date.isValid() ? QVariant(date) : QVariant();
    }
    case AttributeType::Data:
      return value.typeId() == QMetaType::QByteArray ? value : QVariant();
    case AttributeType::Dictionary:
      return value.typeId() == QMetaType::QVariantMap ? value : QVariant();
    case AttributeType::Array:
      // A string list is accepted and becomes a QVariantList, while a plain string is ruled out by
      // its type.
      return value.canConvert<QVariantList>() && value.typeId() != QMetaType::QString ? QVariant(value.toList())
                                                                                      : QVariant();
  }
  return {};
}

const AttributeDescription* EntityDescription::attribute(const QString& name) const {
  for (const AttributeDescription& attribute : attributes) {
    if (attribute.name == name) return &attribute;
  }
  return nullptr;
}

const RelationshipDescription* EntityDescription::relationship(const QString& name) const {
  for (const RelationshipDescription& relationship : relationships) {
    if (relationship.name == name) return &relationship;
  }
  return nullptr;
}

std::shared_ptr<const ObjectModel> ObjectModel::fromJson(const QByteArray& json, foundation::Error* error) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
  // False both for text that does not parse, which leaves a null document, and for JSON whose top
  // level is an array.
  if (!document.isObject()) {
    fail(error, StoreErrorCode::ModelInvalid,
         QStringLiteral("The object model is not a JSON object: %1").arg(parseError.errorString()));
    return nullptr;
  }
  auto model = std::make_shared<ObjectModel>();
  model->name_ = document.object().value(QLatin1String("name")).toString();
  QSet<QString> entityNames;
  for (const QJsonValue& value : document.object().value(QLatin1String("entities")).toArray()) {
    EntityDescription entity;
    QString problem = readEntity(value.toObject(), entity);
    if (problem.isEmpty() && entityNames.contains(entity.name))
      problem = QStringLiteral("%1 is declared twice").arg(entity.name);
    if (!problem.isEmpty()) {
      fail(error, StoreErrorCode::ModelInvalid, QStringLiteral("The object model is invalid: %1").arg(problem));
      return nullptr;
    }
    entityNames.insert(entity.name);
    model->entities_ << entity;
  }
  if (const QString problem = checkInverses(*model); !problem.isEmpty()) {
    fail(error, StoreErrorCode::ModelInvalid, QStringLiteral("The object model is invalid: %1").arg(problem));
    return nullptr;
  }
  return model;
}

std::shared_ptr<const ObjectModel> ObjectModel::fromFile(const QString& path, foundation::Error* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    fail(error, StoreErrorCode::ModelInvalid,
         QStringLiteral("The object model \"%1\" cannot be read: %2").arg(path, file.errorString()));
    return nullptr;
  }
  return fromJson(file.readAll(), error);
}

const EntityDescription* ObjectModel::entity(const QString& name) const {
  for (const EntityDescription& entity : entities_) {
    if (entity.name == name) return &entity;
  }
  return nullptr;
}

// Does not check that the relationship it finds points back. checkInverses does that with this
// result, so for a relationship of a finished model the pointer is not null and leads to its true
// partner.
const RelationshipDescription* ObjectModel::inverse(const RelationshipDescription& relationship) const {
  const EntityDescription* destination = entity(relationship.destination);
  return destination ? destination->relationship(relationship.inverse) : nullptr;
}

}  // namespace platform::store
