/*
 * Moves values between a record and its JSON form or a map of named values, using the functions
 * each property carries instead of the record's type. A nested record comes back into fromJson
 * through its property's transformer, so depth and leniency are counted per thread rather than
 * passed along. Values and assign work by property name and go round both JSON keys and
 * transformers.
 */
#include "platform/mapping/RecordMapping.h"

#include "platform/mapping/LenientMapping.h"
#include "platform/mapping/Logging.h"
#include "platform/mapping/MappingError.h"

namespace platform::mapping {

namespace {

// How deep the records being read on this thread are nested in one another.
thread_local int nesting = 0;
// How many lenient reads are under way on this thread.
thread_local int lenience = 0;

// Counts one level for as long as it lives, so the count is restored on each way out of fromJson.
// A copy would count down without having counted up, hence no copying.
class NestingScope {
 public:
  NestingScope() { ++nesting; }
  ~NestingScope() { --nesting; }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;
};

QString jsonTypeName(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Bool:
      return QStringLiteral("a boolean");
    case QJsonValue::Double:
      return QStringLiteral("a number");
    case QJsonValue::String:
      return QStringLiteral("text");
    case QJsonValue::Array:
      return QStringLiteral("an array");
    case QJsonValue::Object:
      return QStringLiteral("an object");
    // Null and undefined both end up here.
    default:
      return QStringLiteral("nothing");
  }
}

}  // namespace

// A count rather than a flag lets scopes overlap: when the inner of two ends, the count falls from
// 2 to 1 and the outer one still holds.
LenientMapping::LenientMapping() { ++lenience; }
LenientMapping::~LenientMapping() { --lenience; }
bool LenientMapping::active() { return lenience > 0; }

RecordMapping::RecordMapping(QString recordName, NullValues nulls, std::vector<PropertyMapping> properties)
    : recordName_(std::move(recordName)), nulls_(nulls), properties_(std::move(properties)) {
  // Reads the member, since the parameter has been moved from. Paths and properties share their
  // indexes, so neither list may be changed alone.
  for (const PropertyMapping& property : properties_) paths_.emplace_back(property.jsonKey());
}

// A failed read can leave the record partly filled: properties before the misfit have already been
// written.
bool RecordMapping::fromJson(const QJsonObject& json, void* record, foundation::Error* error) const {
  NestingScope scope;
  // The scope has already counted this record, so the outermost is 1; the 32nd level is read and
  // the 33rd is refused.
  if (nesting > maximumNesting) {
    return fail(error, MappingErrorCode::TooDeep,
                QStringLiteral("%1 is nested deeper than %2 records").arg(recordName_).arg(maximumNesting));
  }
  for (std::size_t index = 0; index < properties_.size(); ++index) {
    if (!properties_[index].mapped) continue;
    // Collected locally so that a misfit passed over leniently leaves the caller's error
    // untouched.
    foundation::Error misfit;
    if (readProperty(properties_[index], paths_[index], json, record, &misfit)) continue;
    // Deeper than allowed stays a failure however lenient the read.
    const bool tooDeep = misfit.domain == mappingErrorDomain && misfit.code == int(MappingErrorCode::TooDeep);
    if (!LenientMapping::active() || tooDeep) {
      if (error) *error = misfit;
      return false;
    }
    qCWarning(lcMapping) << "Left at its default:" << misfit.description();
  }
  return true;
}

bool RecordMapping::readProperty(const PropertyMapping& property, const JsonKeyPath& path, const QJsonObject& json,
                                 void* record, foundation::Error* error) const {
  const QString where = QStringLiteral("%1.%2 (JSON \"%3\")").arg(recordName_, property.name, property.jsonKey());
  bool wrongStep = false;
  const QJsonValue value = path.read(json, &wrongStep);
  if (wrongStep)
    return fail(error, MappingErrorCode::WrongType,
                QStringLiteral("%1: a step of the path is not an object").arg(where));
  if (value.isUndefined()) return true;

  QVariant converted = value.toVariant();
  if (property.transformer) {
    foundation::Error inner;
    converted = property.transformer->fromJson(value, &inner);
    // An invalid result alone is not a failure, as it may simply mean no value; a filled error
    // domain is what marks one.
    if (!inner.domain.isEmpty()) {
      if (error) {
        *error = inner;
        // Only the description changes. The domain and code of the inner error survive each level,
        // which the depth check in fromJson relies on, while the texts build up a trail from the
        // outer property to the inner one.
        error->userInfo.insert(foundation::Error::descriptionKey,
                               QStringLiteral("%1: %2").arg(where, inner.description()));
      }
      return false;
    }
  }
  if (!property.write(record, converted)) {
    return fail(error, MappingErrorCode::WrongType,
                QStringLiteral("%1: expected %2, found %3").arg(where, property.typeName, jsonTypeName(value)));
  }
  return true;
}

QJsonObject RecordMapping::toJson(const void* record) const {
  QJsonObject json;
  for (std::size_t index = 0; index < properties_.size(); ++index) {
    const PropertyMapping& property = properties_[index];
    if (!property.mapped) continue;
    const QVariant value = property.read(record);
    // A transformer is also asked when there is no value, so it can choose what to write, as
    // valueMap does with its unknown name.
    QJsonValue written = property.transformer ? property.transformer->toJson(value)
                         : value.isValid()    ? QJsonValue::fromVariant(value)
                                              : QJsonValue();
    // Inserting undefined into a Qt object removes the key, so it becomes null first and the null
    // rule below decides.
    if (written.isUndefined()) written = QJsonValue();
    if (written.isNull() && nulls_ == NullValues::Omit) continue;
    paths_[index].write(json, written);
  }
  return json;
}

QVariantMap RecordMapping::values(const void* record) const {
  QVariantMap values;
  for (const PropertyMapping& property : properties_) {
    const QVariant value = property.read(record);
    if (value.isValid()) values.insert(property.name, value);
  }
  return values;
}

// Stops at the first entry that fails, with the earlier ones, in key order, already assigned.
// Lenience plays no part here.
bool RecordMapping::assign(const QVariantMap& values, void* record, foundation::Error* error) const {
  for (auto entry = values.cbegin(); entry != values.cend(); ++entry) {
    const auto property = std::find_if(properties_.begin(), properties_.end(),
                                       [&](const PropertyMapping& candidate) { return candidate.name == entry.key(); });
    if (property == properties_.end()) {
      return fail(error, MappingErrorCode::InvalidValue,
                  QStringLiteral("%1 has no property %2").arg(recordName_, entry.key()));
    }
    if (!property->write(record, entry.value())) {
      return fail(error, MappingErrorCode::WrongType,
                  QStringLiteral("%1.%2: expected %3").arg(recordName_, entry.key(), property->typeName));
    }
  }
  return true;
}

}  // namespace platform::mapping
