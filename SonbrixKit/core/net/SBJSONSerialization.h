#pragma once

#include "platform/reactive/Signal.h"

#include <QByteArray>
#include <QVariantMap>

#include <optional>

// JSON to data and back as cold signals; failures are parsing errors (code 5).
class SBJSONSerialization {
 public:
  // Sends the JSON data of `dictionary`, or none for an empty dictionary.
  static platform::reactive::Signal serializeJSON(const QVariantMap& dictionary);
  // Sends the parsed value, or none for empty data.
  static platform::reactive::Signal parseJSON(const QByteArray& data);
  // The same at once: the parsed value (none for empty data), or the parsing error.
  static QVariant parsedJSON(const QByteArray& data, std::optional<platform::foundation::Error>& error);
};
