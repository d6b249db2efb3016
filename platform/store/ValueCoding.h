#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform::store {

// The typed encoding of dictionary and array attributes: compact JSON in which
// every value carries its kind, so reading it back restores exactly the strings,
// integers, doubles, booleans, dates, data, URLs, rectangles, sizes, points,
// transforms, arrays and dictionaries that were written, and nothing else.
namespace ValueCoding {
// None when the value holds a kind the encoding does not keep; `problem` says which.
std::optional<QByteArray> encode(const QVariant& value, QString* problem = nullptr);
// None when the text is not a well-formed encoding; `problem` says why.
std::optional<QVariant> decode(const QByteArray& encoded, QString* problem = nullptr);
}  // namespace ValueCoding

}  // namespace platform::store
