#pragma once

#include "platform/foundation/Error.h"
#include "platform/mapping/MappedProperty.h"
#include "platform/mapping/RecordMapping.h"

#include <QJsonObject>
#include <QMetaType>
#include <QVariantMap>

#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

namespace platform::mapping {

// The JSON map of record type R, declared once by the record and used both ways:
//
//   const JsonMap<Collaborator>& Collaborator::jsonMap() {
//     static const JsonMap<Collaborator> map(NullValues::Write, {
//         property("profileID", &Collaborator::profileID),
//         property("profileImageUrl", &Collaborator::profileImageUrl).through(ValueTransformer::url()),
//     });
//     return map;
//   }
//
// A property the map does not give a key uses its own name. R must be
// default-constructible; the records it makes start from R's defaults.
template <typename R>
class JsonMap {
 public:
  JsonMap(NullValues nulls, std::initializer_list<MappedProperty<R>> properties)
      : mapping_(QString::fromLatin1(QMetaType::fromType<R>().name()), nulls, mappings(properties)) {}

  // The map of a record derived from `Base`: every property of the base's map,
  // then `more`.
  template <typename Base>
  requires(std::is_base_of_v<Base, R> && !std::is_same_v<Base, R>)
      JsonMap(const JsonMap<Base>& base, NullValues nulls, std::initializer_list<MappedProperty<R>> more = {})
      : mapping_(QString::fromLatin1(QMetaType::fromType<R>().name()), nulls, inherited(base, more)) {}

  // A new record from `json`, or null with `error` filled when a value does not fit.
  std::shared_ptr<R> fromJson(const QJsonObject& json, foundation::Error* error) const {
    auto record = std::make_shared<R>();
    return fill(*record, json, error) ? record : nullptr;
  }
  bool fill(R& record, const QJsonObject& json, foundation::Error* error) const {
    return mapping_.fromJson(json, &record, error);
  }
  QJsonObject toJson(const R& record) const { return mapping_.toJson(&record); }

  QVariantMap values(const R& record) const { return mapping_.values(&record); }
  const std::vector<PropertyMapping>& properties() const { return mapping_.properties(); }
  std::shared_ptr<R> fromValues(const QVariantMap& values, foundation::Error* error) const {
    auto record = std::make_shared<R>();
    return mapping_.assign(values, record.get(), error) ? record : nullptr;
  }

 private:
  static std::vector<PropertyMapping> mappings(std::initializer_list<MappedProperty<R>> properties) {
    std::vector<PropertyMapping> result;
    for (const auto& property : properties) result.push_back(property.mapping());
    return result;
  }

  template <typename Base>
  static std::vector<PropertyMapping> inherited(const JsonMap<Base>& base,
                                                std::initializer_list<MappedProperty<R>> more) {
    std::vector<PropertyMapping> result;
    for (const PropertyMapping& property : base.properties()) {
      result.push_back(MappedProperty<R>(MappedProperty<Base>(property)).mapping());
    }
    for (const auto& property : more) result.push_back(property.mapping());
    return result;
  }

  RecordMapping mapping_;
};

}  // namespace platform::mapping
