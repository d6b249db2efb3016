/*
 * Makes the stock transformers, each a pair of functions: one checks and converts a JSON value,
 * the other turns a property's value back. The reading half reports a misfit by filling the error
 * and returning an invalid QVariant. The writing half cannot fail and answers null, or a fallback
 * name, when it has nothing to write.
 */
#include "platform/mapping/ValueTransformer.h"

#include "platform/mapping/MappingError.h"

#include <QDateTime>
#include <QUrl>

namespace platform::mapping {

namespace {
// Lets a reading function report and leave in one statement; the error, not the invalid result,
// tells the caller that it failed.
QVariant wrongType(foundation::Error* error, const QString& expected) {
  fail(error, MappingErrorCode::WrongType, QStringLiteral("Expected %1").arg(expected));
  return {};
}
}  // namespace

ValueTransformer ValueTransformer::url() {
  return {[](const QJsonValue& json, foundation::Error* error) -> QVariant {
            if (!json.isString()) return wrongType(error, QStringLiteral("an address as text"));
            // Strict mode refuses malformed text that Qt's default tolerant mode would try to
            // repair.
            const QUrl url(json.toString(), QUrl::StrictMode);
            if (!url.isValid()) {
              fail(error, MappingErrorCode::InvalidValue, QStringLiteral("Not an address: %1").arg(json.toString()));
              return {};
            }
            return url;
          },
          [](const QVariant& value) -> QJsonValue {
            const QUrl url = value.toUrl();
            return url.isEmpty() ? QJsonValue() : QJsonValue(url.toString(QUrl::FullyEncoded));
          }};
}

ValueTransformer ValueTransformer::boolean() {
  return {
      [](const QJsonValue& json, foundation::Error* error) -> QVariant {
        if (json.isBool()) return json.toBool();
        // Any number but zero is true, so 2 and 0.5 both read as true. Writing gives a JSON
        // boolean, not the original number.
        if (json.isDouble()) return json.toDouble() != 0;
        return wrongType(error, QStringLiteral("a boolean or a number"));
      },
      [](const QVariant& value) -> QJsonValue { return value.isValid() ? QJsonValue(value.toBool()) : QJsonValue(); }};
}

ValueTransformer ValueTransformer::date(const DatePattern& pattern) {
  // Both functions hold their own copy of the pattern, so the transformer may outlive the
  // caller's.
  return {[pattern](const QJsonValue& json, foundation::Error* error) -> QVariant {
            if (!json.isString()) return wrongType(error, QStringLiteral("a date as text"));
            const QDateTime date = pattern.parse(json.toString());
            if (!date.isValid()) {
              fail(error, MappingErrorCode::InvalidValue,
                   QStringLiteral("The date %1 does not follow %2").arg(json.toString(), pattern.pattern()));
              return {};
            }
            return date;
          },
          [pattern](const QVariant& value) -> QJsonValue {
            const QDateTime date = value.toDateTime();
            return date.isValid() ? QJsonValue(pattern.format(date)) : QJsonValue();
          }};
}

ValueTransformer ValueTransformer::valueMap(const QList<std::pair<QString, qint64>>& names, qint64 unknownValue,
                                            const QString& unknownName) {
  return {[names, unknownValue](const QJsonValue& json, foundation::Error* error) -> QVariant {
            if (!json.isString()) return wrongType(error, QStringLiteral("a name as text"));
            // The first match wins in both directions: with a and b both standing for 1, either
            // reads as 1, but 1 is written as a. A name not in the list is no error and reads as
            // the unknown value.
            for (const auto& [name, number] : names) {
              if (name == json.toString()) return QVariant::fromValue(number);
            }
            return QVariant::fromValue(unknownValue);
          },
          [names, unknownName](const QVariant& value) -> QJsonValue {
            for (const auto& [name, number] : names) {
              // A missing value converts to 0, so without the validity test it would be written
              // under the name listed for 0.
              if (value.isValid() && number == value.toLongLong()) return name;
            }
            return unknownName;
          }};
}

}  // namespace platform::mapping
