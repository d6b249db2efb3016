/*
 * Turns variant maps into JSON text, merged maps and URL queries. For a query, queryParams
 * flattens the map into escaped items, textOf supplies the plain text of their values, and
 * serializeParams joins them. Items follow key order because QVariantMap is sorted.
 */
#include "SonbrixKit/core/foundation/SBDictionary.h"

#include "SonbrixKit/core/foundation/SBString.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
QString escaped(const QString& text) { return SBString::stringByAddingRFC3986PercentEscapes(text); }

// The name must already be escaped, as the value alone is escaped here. Filling both in one arg
// call keeps percent sequences in the name from being read as place markers.
QString item(const QString& name, const QVariant& value) {
  return QStringLiteral("%1=%2").arg(name, escaped(SBDictionary::textOf(value)));
}
}  // namespace

QString SBDictionary::jsonString(const QVariantMap& dictionary, bool prettyPrint) {
  const QJsonDocument document(QJsonObject::fromVariantMap(dictionary));
  return QString::fromUtf8(document.toJson(prettyPrint ? QJsonDocument::Indented : QJsonDocument::Compact));
}

QVariantMap SBDictionary::merge(const QVariantMap& receiver, const QVariantMap& other) {
  // Inserting the receiver last lets it win on shared keys: {a: 1} merged with {a: 2, b: 3} gives
  // {a: 1, b: 3}.
  QVariantMap merged = other;
  merged.insert(receiver);
  return merged;
}

QStringList SBDictionary::queryParams(const QVariantMap& parameters) {
  QStringList items;
  for (auto it = parameters.begin(); it != parameters.end(); ++it) {
    const QString key = escaped(it.key());
    const QVariant& value = it.value();
    if (!value.isValid()) {
      items << key;
    } else if (value.typeId() == QMetaType::QVariantMap) {
      const QVariantMap inner = value.toMap();
      for (auto entry = inner.begin(); entry != inner.end(); ++entry) {
        // With two arguments, arg fills the lowest markers, %1 and %2, and leaves %5B and %5D as
        // encoded brackets.
        items << item(QStringLiteral("%1%5B%2%5D").arg(key, escaped(entry.key())), entry.value());
      }
    } else if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
      for (const QVariant& element : value.toList()) items << item(key + QStringLiteral("%5B%5D"), element);
    } else {
      items << item(key, value);
    }
  }
  return items;
}

QString SBDictionary::serializeParams(const QVariantMap& parameters) { return queryParams(parameters).join('&'); }

QString SBDictionary::textOf(const QVariant& value) {
  if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return value.toString();
}
