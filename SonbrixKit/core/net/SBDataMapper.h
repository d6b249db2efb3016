#pragma once

#include "SonbrixKit/core/foundation/SBError.h"
#include "platform/reactive/Signal.h"

#include <QJsonObject>
#include <QVariant>

#include <memory>
#include <optional>

// JSON to records as cold signals. A record type R declares its map as
// `static const platform::mapping::JsonMap<R>& jsonMap()`; records travel as
// std::shared_ptr<R>, lists of them as QVariantList.
class SBDataMapper {
 public:
  // None for none; a record for a dictionary; a parsing error (code 5) for anything
  // else, with the mapping error as cause when a value does not fit.
  template <typename R>
  static platform::reactive::Signal signalModel(const QVariant& json) {
    using platform::reactive::Signal;
    return Signal::defer([json] {
      if (json.isNull()) return Signal::value({});
      QVariant record;
      const std::optional<SBErrorDomain::Error> error = map<R>(json, record);
      return error ? Signal::error(*error) : Signal::value(record);
    });
  }

  // The same for an array of dictionaries, sent as one QVariantList.
  template <typename R>
  static platform::reactive::Signal signalModels(const QVariant& json) {
    using platform::reactive::Signal;
    return Signal::defer([json] {
      if (json.isNull()) return Signal::value({});
      if (json.typeId() != QMetaType::QVariantList) return Signal::error(SBError::parsingError());
      QVariantList records;
      for (const QVariant& element : json.toList()) {
        QVariant record;
        if (const std::optional<SBErrorDomain::Error> error = map<R>(element, record)) return Signal::error(*error);
        records << record;
      }
      return Signal::value(records);
    });
  }

 private:
  template <typename R>
  static std::optional<SBErrorDomain::Error> map(const QVariant& json, QVariant& record) {
    if (json.typeId() != QMetaType::QVariantMap) return SBError::parsingError();
    SBErrorDomain::Error error;
    const std::shared_ptr<R> mapped = R::jsonMap().fromJson(QJsonObject::fromVariantMap(json.toMap()), &error);
    if (!mapped) return SBError::parsingError(error);
    record = QVariant::fromValue(mapped);
    return std::nullopt;
  }
};
