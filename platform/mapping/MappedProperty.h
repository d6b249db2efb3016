#pragma once

#include "platform/mapping/PropertyMapping.h"
#include "platform/mapping/ValueCoding.h"

#include <QMetaType>

#include <type_traits>

namespace platform::mapping {

// A property of record type R, made by `property(...)` and refined in place:
//   property("id", &Post::id).key("videoID")
//   property("pageUrl", &Post::pageUrl).through(ValueTransformer::url())
//   property("needsUpdate", &Post::needsUpdate).unmapped()
template <typename R>
class MappedProperty {
 public:
  explicit MappedProperty(PropertyMapping mapping) : mapping_(std::move(mapping)) {}

  // A property of a base class, used in the map of a derived record.
  template <typename Base>
  requires(std::is_base_of_v<Base, R> && !std::is_same_v<Base, R>) MappedProperty(const MappedProperty<Base>& base)
      : mapping_(base.mapping()) {  // NOLINT: implicit by intent
    mapping_.read = [read = base.mapping().read](const void* record) {
      return read(static_cast<const Base*>(static_cast<const R*>(record)));
    };
    mapping_.write = [write = base.mapping().write](void* record, const QVariant& value) {
      return write(static_cast<Base*>(static_cast<R*>(record)), value);
    };
  }

  MappedProperty key(const QString& jsonKey) const {
    return with([&](PropertyMapping& m) { m.key = jsonKey; });
  }
  MappedProperty unmapped() const {
    return with([](PropertyMapping& m) { m.mapped = false; });
  }
  MappedProperty through(const ValueTransformer& transformer) const {
    return with([&](PropertyMapping& m) { m.transformer = transformer; });
  }

  const PropertyMapping& mapping() const { return mapping_; }

 private:
  template <typename Change>
  MappedProperty with(Change change) const {
    MappedProperty copy = *this;
    change(copy.mapping_);
    return copy;
  }

  PropertyMapping mapping_;
};

// A property stored in a data member.
template <typename R, typename T>
MappedProperty<R> property(const QString& name, T R::*member) {
  PropertyMapping mapping;
  mapping.name = name;
  mapping.typeName = QString::fromLatin1(QMetaType::fromType<T>().name());
  mapping.read = [member](const void* record) {
    return ValueCoding<T>::encode(static_cast<const R*>(record)->*member);
  };
  mapping.write = [member](void* record, const QVariant& value) {
    return ValueCoding<T>::decode(value, static_cast<R*>(record)->*member);
  };
  return MappedProperty<R>(std::move(mapping));
}

// A property behind a getter and a setter, for properties whose setter does more
// than store (aliases, derived readings).
template <typename R, typename Get, typename Set>
MappedProperty<R> property(const QString& name, Get (R::*getter)() const, void (R::*setter)(Set)) {
  using T = std::remove_cvref_t<Get>;
  static_assert(std::is_same_v<T, std::remove_cvref_t<Set>>, "getter and setter of one property take one type");
  PropertyMapping mapping;
  mapping.name = name;
  mapping.typeName = QString::fromLatin1(QMetaType::fromType<T>().name());
  mapping.read = [getter](const void* record) {
    return ValueCoding<T>::encode((static_cast<const R*>(record)->*getter)());
  };
  mapping.write = [setter](void* record, const QVariant& value) {
    T decoded;
    if (!ValueCoding<T>::decode(value, decoded)) return false;
    (static_cast<R*>(record)->*setter)(std::move(decoded));
    return true;
  };
  return MappedProperty<R>(std::move(mapping));
}

}  // namespace platform::mapping
