#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform::foundation {

// Property lists (XML or binary) as QVariant trees: dictionaries become
// QVariantMap, arrays QVariantList, data QByteArray, dates QDateTime (UTC).
namespace PropertyList {
std::optional<QVariant> fromData(const QByteArray& data);
std::optional<QVariant> read(const QString& path);
QByteArray toXml(const QVariant& value);
bool write(const QVariant& value, const QString& path);
// Whether every string and key of the tree comes back from a file as it went in: a
// NUL character or half of a surrogate pair cannot be written as it is.
bool keepsText(const QVariant& value);
}  // namespace PropertyList

}  // namespace platform::foundation