/*
 * Converts between JSON bytes and variants with Qt's JSON classes. parseJSON only wraps parsedJSON
 * in a deferred signal, so both give the same values and errors.
 */
#include "SonbrixKit/core/net/SBJSONSerialization.h"

#include "SonbrixKit/core/foundation/SBError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

using platform::reactive::Signal;

Signal SBJSONSerialization::serializeJSON(const QVariantMap& dictionary) {
  if (dictionary.isEmpty()) return Signal::value({});
  // The dictionary is captured by value, so the signal can outlive the caller's copy.
  return Signal::defer([dictionary] {
    return Signal::value(QJsonDocument(QJsonObject::fromVariantMap(dictionary)).toJson(QJsonDocument::Compact));
  });
}

Signal SBJSONSerialization::parseJSON(const QByteArray& data) {
  if (data.isEmpty()) return Signal::value({});
  return Signal::defer([data] {
    std::optional<platform::foundation::Error> error;
    const QVariant value = parsedJSON(data, error);
    return error ? Signal::error(*error) : Signal::value(value);
  });
}

// Callers must judge by `error` and not by the value, since empty data and a failed parse both
// return an invalid variant. It is written only on failure, so it must come in unset.
QVariant SBJSONSerialization::parsedJSON(const QByteArray& data, std::optional<platform::foundation::Error>& error) {
  if (data.isEmpty()) return {};
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    error = SBError::parsingError(platform::foundation::Error::make(QStringLiteral("JSONParsing"),
                                                                    int(parseError.error), parseError.errorString()));
    return {};
  }
  // What is not an object is read as an array: "[]" gives an empty list, not an invalid variant.
  return document.isObject() ? QVariant(document.object().toVariantMap()) : QVariant(document.array().toVariantList());
}
