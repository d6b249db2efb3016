/*
 * Builds the record and list transformers on top of the map each record type declares. Reading
 * goes from a transformer to recordFromJson, directly or once per array element, and on to the
 * type's map, which may meet further transformers for nested records. Failures travel back in the
 * error argument, with an invalid QVariant or an empty optional as the result. Writing takes the
 * same route in reverse.
 */
#pragma once

#include "platform/foundation/Error.h"
#include "platform/mapping/JsonMap.h"
#include "platform/mapping/LenientMapping.h"
#include "platform/mapping/Logging.h"
#include "platform/mapping/MappingError.h"
#include "platform/mapping/ValueTransformer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <optional>

namespace platform::mapping {

// Records of a type R that declares `static const JsonMap<R>& jsonMap()`, one or a
// list, to and from JSON.

template <typename R>
std::shared_ptr<R> recordFromJson(const QJsonObject& json, foundation::Error* error) {
  return R::jsonMap().fromJson(json, error);
}

// Every element must be an object that maps; otherwise no list and `error` filled.
// A lenient read (LenientMapping) drops the elements that do not map instead.
template <typename R>
std::optional<QList<std::shared_ptr<R>>> recordsFromJson(const QJsonArray& json, foundation::Error* error) {
  // Checked before reserve, so an oversized array costs no allocation here. Exactly 65536 elements
  // still pass, and lenience does not lift the limit.
  if (json.size() > maximumRecords) {
    fail(error, MappingErrorCode::TooLarge,
         QStringLiteral("An array of %1 records is more than %2").arg(json.size()).arg(maximumRecords));
    return std::nullopt;
  }
  QList<std::shared_ptr<R>> records;
  records.reserve(json.size());
  for (const QJsonValue& element : json) {
    foundation::Error misfit;
    // The map is tried on objects only; for other elements the misfit is filled just below, so a
    // null record has a reason to log or return.
    auto record = element.isObject() ? recordFromJson<R>(element.toObject(), &misfit) : nullptr;
    if (!element.isObject()) {
      fail(&misfit, MappingErrorCode::WrongType, QStringLiteral("An element of a record array is not an object"));
    }
    if (record) {
      records.append(std::move(record));
    } else if (LenientMapping::active()) {
      qCWarning(lcMapping) << "Left out of its list:" << misfit.description();
    } else {
      if (error) *error = misfit;
      return std::nullopt;
    }
  }
  return records;
}

template <typename R>
QJsonObject recordToJson(const R& record) {
  return R::jsonMap().toJson(record);
}

template <typename R>
QJsonArray recordsToJson(const QList<std::shared_ptr<R>>& records) {
  QJsonArray json;
  // A null record keeps its place as JSON null, so positions match the list. Reading that array
  // back strictly fails on the null, as it is not an object.
  for (const auto& record : records) json.append(record ? QJsonValue(recordToJson(*record)) : QJsonValue());
  return json;
}

// A JSON object ↔ std::shared_ptr<R>.
template <typename R>
ValueTransformer recordTransformer() {
  return {[](const QJsonValue& json, foundation::Error* error) -> QVariant {
            if (!json.isObject()) {
              fail(error, MappingErrorCode::WrongType, QStringLiteral("Expected an object"));
              return {};
            }
            auto record = recordFromJson<R>(json.toObject(), error);
            // The variant holds exactly a shared pointer to R, because the property's coding
            // compares types exactly and would refuse a pointer to a related type.
            return record ? QVariant::fromValue(record) : QVariant();
          },
          [](const QVariant& value) -> QJsonValue {
            const auto record = value.value<std::shared_ptr<R>>();
            return record ? QJsonValue(recordToJson(*record)) : QJsonValue();
          }};
}

// A JSON array of objects ↔ QList<std::shared_ptr<R>>.
template <typename R>
ValueTransformer recordListTransformer() {
  return {[](const QJsonValue& json, foundation::Error* error) -> QVariant {
            if (!json.isArray()) {
              fail(error, MappingErrorCode::WrongType, QStringLiteral("Expected an array"));
              return {};
            }
            auto records = recordsFromJson<R>(json.toArray(), error);
            // An empty array gives a valid, empty list, which replaces what the property held;
            // only a failed read gives no value.
            return records ? QVariant::fromValue(*records) : QVariant();
          },
          [](const QVariant& value) -> QJsonValue {
            // Without this test a missing value would convert to an empty list and be written as
            // an empty array instead of null.
            if (!value.isValid()) return QJsonValue();
            return recordsToJson(value.value<QList<std::shared_ptr<R>>>());
          }};
}

}  // namespace platform::mapping
