/*
 * Turns a QVariant into compact JSON and back by recursion. encode hands the value to toJson,
 * which wraps it as a pair of kind and payload and does the same for the items of lists and maps.
 * decode parses the text and passes the outer array to fromJson, which checks the kind together
 * with the payload's JSON type before building a variant. A failure at any depth gives nullopt for
 * the whole value, with the reason found at that depth left in `problem`.
 */
#include "platform/store/ValueCoding.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <QUrl>

namespace platform::store::ValueCoding {

namespace {

// Every value is a two-element array: [kind, payload].
const QString stringKey = QStringLiteral("s");
// The kind letters are written into the encoded text and compared on reading, so changing one
// makes text encoded earlier unreadable.
const QString integerKey = QStringLiteral("i");
const QString doubleKey = QStringLiteral("f");
const QString booleanKey = QStringLiteral("b");
const QString dateKey = QStringLiteral("t");
const QString dataKey = QStringLiteral("d");
const QString urlKey = QStringLiteral("u");
const QString rectKey = QStringLiteral("r");
const QString sizeKey = QStringLiteral("z");
const QString pointKey = QStringLiteral("p");
const QString transformKey = QStringLiteral("x");
const QString arrayKey = QStringLiteral("a");
const QString dictionaryKey = QStringLiteral("m");
const QString nullKey = QStringLiteral("n");

QJsonArray tagged(const QString& kind, const QJsonValue& payload) { return QJsonArray{kind, payload}; }

QJsonArray numbers(std::initializer_list<double> values) {
  QJsonArray array;
  for (double value : values) array.append(value);
  return array;
}

// Picks the kind by the exact type held, not by what the value could convert to. Related types
// share a kind and come back as its widest form: an int 5 becomes ["i","5"] and is read as a
// qlonglong, a QRect is read as a QRectF, a QStringList as a QVariantList.
std::optional<QJsonArray> toJson(const QVariant& value, QString* problem) {
  switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
      return tagged(nullKey, QJsonValue());
    case QMetaType::QString:
      return tagged(stringKey, value.toString());
    case QMetaType::Bool:
      return tagged(booleanKey, value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      // Decimal text carries all 64 bits. A double is exact only up to 2^53, so through one
      // 9007199254740993 would turn into 9007199254740992.
      return tagged(integerKey, QString::number(value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      // Kept apart from the signed types because values above 9223372036854775807 do not fit a
      // signed 64-bit integer.
      return tagged(integerKey, QString::number(value.toULongLong()));
    case QMetaType::Float:
    case QMetaType::Double:
      return tagged(doubleKey, value.toDouble());
    case QMetaType::QDateTime:
      // Stored as an instant in UTC, to the millisecond: 12:00:00.250 at two hours ahead of UTC is
      // written as 10:00:00.250Z.
      return tagged(dateKey, value.toDateTime().toUTC().toString(Qt::ISODateWithMs));
    case QMetaType::QByteArray:
      // A JSON string holds text, not arbitrary bytes, hence Base64.
      return tagged(dataKey, QString::fromLatin1(value.toByteArray().toBase64()));
    case QMetaType::QUrl:
      return tagged(urlKey, value.toUrl().toString(QUrl::FullyEncoded));
    case QMetaType::QRectF:
    case QMetaType::QRect: {
      const QRectF r = value.toRectF();
      // The order of the numbers is part of the format: fromJson reads them back by index.
      return tagged(rectKey, numbers({r.x(), r.y(), r.width(), r.height()}));
    }
    case QMetaType::QSizeF:
    case QMetaType::QSize: {
      const QSizeF s = value.toSizeF();
      return tagged(sizeKey, numbers({s.width(), s.height()}));
    }
    case QMetaType::QPointF:
    case QMetaType::QPoint: {
      const QPointF p = value.toPointF();
      return tagged(pointKey, numbers({p.x(), p.y()}));
    }
    case QMetaType::QTransform: {
      const QTransform t = value.value<QTransform>();
      // The six entries of an affine transform, in the order the six-argument QTransform
      // constructor takes them on reading.
      return tagged(transformKey, numbers({t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}));
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
      QJsonArray items;
      for (const QVariant& item : value.toList()) {
        const auto encoded = toJson(item, problem);
        // One item that cannot be stored fails the whole list instead of being dropped; the inner
        // call has already filled `problem`.
        if (!encoded) return std::nullopt;
        items.append(*encoded);
      }
      return tagged(arrayKey, items);
    }
    case QMetaType::QVariantMap: {
      QJsonObject entries;
      const QVariantMap map = value.toMap();
      for (auto it = map.begin(); it != map.end(); ++it) {
        const auto encoded = toJson(it.value(), problem);
        if (!encoded) return std::nullopt;
        entries.insert(it.key(), *encoded);
      }
      return tagged(dictionaryKey, entries);
    }
    default:
      if (problem)
        *problem = QStringLiteral("values of type %1 cannot be stored").arg(QString::fromLatin1(value.typeName()));
      return std::nullopt;
  }
}

// Returns exactly `count` numbers or nothing. A payload that is not an array turns into an empty
// one and so fails the size test as well.
std::optional<std::vector<double>> numbersFrom(const QJsonValue& payload, qsizetype count) {
  const QJsonArray array = payload.toArray();
  if (array.size() != count) return std::nullopt;
  std::vector<double> values;
  for (const QJsonValue& item : array) {
    if (!item.isDouble()) return std::nullopt;
    values.push_back(item.toDouble());
  }
  return values;
}

// Each branch needs both the kind and a fitting payload. A pair that satisfies neither, such as
// ["b","yes"], falls past all of them to the last line and is reported with its kind.
std::optional<QVariant> fromJson(const QJsonValue& json, QString* problem) {
  const auto malformed = [problem](const QString& what) -> std::optional<QVariant> {
    if (problem) *problem = what;
    return std::nullopt;
  };
  const QJsonArray pair = json.toArray();
  if (!json.isArray() || pair.size() != 2 || !pair.at(0).isString())
    return malformed(QStringLiteral("a value has no kind"));
  const QString kind = pair.at(0).toString();
  const QJsonValue payload = pair.at(1);
  // A filled optional holding an empty variant: a stored null is a successful result, unlike the
  // nullopt of a failure.
  if (kind == nullKey) return QVariant();
  if (kind == stringKey && payload.isString()) return QVariant(payload.toString());
  if (kind == booleanKey && payload.isBool()) return QVariant(payload.toBool());
  if (kind == doubleKey && payload.isDouble()) return QVariant(payload.toDouble());
  if (kind == integerKey && payload.isString()) {
    bool ok = false;
    // Signed is tried first, so "42" comes back as a qlonglong; "18446744073709551615" overflows
    // that and is read as a qulonglong. Text that fits neither is malformed.
    const qlonglong number = payload.toString().toLongLong(&ok);
    if (ok) return QVariant(number);
    const qulonglong large = payload.toString().toULongLong(&ok);
    if (ok) return QVariant(large);
    return malformed(QStringLiteral("an integer is malformed"));
  }
  if (kind == dateKey && payload.isString()) {
    const QDateTime date = QDateTime::fromString(payload.toString(), Qt::ISODateWithMs);
    if (date.isValid()) return QVariant(date.toUTC());
    return malformed(QStringLiteral("a date is malformed"));
  }
  if (kind == dataKey && payload.isString()) {
    // Without the abort option, characters outside the Base64 alphabet would be skipped and
    // damaged text would decode to wrong bytes without an error.
    auto decoded =
        QByteArray::fromBase64Encoding(payload.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded) return QVariant(*decoded);
    return malformed(QStringLiteral("data is malformed"));
  }
  if (kind == urlKey && payload.isString()) return QVariant(QUrl(payload.toString(), QUrl::StrictMode));
  // A wrong count or a non-number does not return here: ["r",[1,2,3]] has three numbers instead of
  // four and runs on to the malformed result at the end.
  if (kind == rectKey) {
    if (const auto n = numbersFrom(payload, 4)) return QVariant(QRectF((*n)[0], (*n)[1], (*n)[2], (*n)[3]));
  }
  if (kind == sizeKey) {
    if (const auto n = numbersFrom(payload, 2)) return QVariant(QSizeF((*n)[0], (*n)[1]));
  }
  if (kind == pointKey) {
    if (const auto n = numbersFrom(payload, 2)) return QVariant(QPointF((*n)[0], (*n)[1]));
  }
  if (kind == transformKey) {
    if (const auto n = numbersFrom(payload, 6)) {
      return QVariant(QTransform((*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4], (*n)[5]));
    }
  }
  if (kind == arrayKey && payload.isArray()) {
    QVariantList items;
    for (const QJsonValue& item : payload.toArray()) {
      auto decoded = fromJson(item, problem);
      if (!decoded) return std::nullopt;
      items << *decoded;
    }
    return QVariant(items);
  }
  if (kind == dictionaryKey && payload.isObject()) {
    QVariantMap entries;
    const QJsonObject object = payload.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
      auto decoded = fromJson(it.value(), problem);
      if (!decoded) return std::nullopt;
      entries.insert(it.key(), *decoded);
    }
    return QVariant(entries);
  }
  return malformed(QStringLiteral("a value of kind \"%1\" is malformed").arg(kind));
}

}  // namespace

// The top level is the value's own pair, so the document is an array even for a scalar: 42 gives
// ["i","42"], and a list holding it gives ["a",[["i","42"]]].
std::optional<QByteArray> encode(const QVariant& value, QString* problem) {
  const auto json = toJson(value, problem);
  if (!json) return std::nullopt;
  return QJsonDocument(*json).toJson(QJsonDocument::Compact);
}

std::optional<QVariant> decode(const QByteArray& encoded, QString* problem) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(encoded, &parseError);
  // A failed parse yields a null document, which is not an array either, so this one test stops
  // both broken JSON and a top-level object.
  if (!document.isArray()) {
    if (problem) *problem = QStringLiteral("the encoding is not valid JSON: %1").arg(parseError.errorString());
    return std::nullopt;
  }
  return fromJson(document.array(), problem);
}

}  // namespace platform::store::ValueCoding
