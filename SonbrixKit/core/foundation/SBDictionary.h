#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// Operations the service library adds to dictionaries: JSON text, merging and
// query strings.
class SBDictionary {
 public:
  // Compact (or indented) JSON text; values JSON cannot hold are written as null.
  static QString jsonString(const QVariantMap& dictionary, bool prettyPrint = false);
  // `receiver`'s entries over `other`'s.
  static QVariantMap merge(const QVariantMap& receiver, const QVariantMap& other);
  // One escaped "key=value" item per value: "key%5B%5D=v" per array element,
  // "key%5Binner%5D=v" per inner entry, booleans as true or false, and the key alone
  // for a value of none (a flag). Every key and value is escaped by RFC 3986, so
  // none can end early or add a parameter.
  static QStringList queryParams(const QVariantMap& parameters);
  // The items joined with "&": an already encoded query.
  static QString serializeParams(const QVariantMap& parameters);
  // A value as text: booleans as true or false, numbers in decimal.
  static QString textOf(const QVariant& value);
};
