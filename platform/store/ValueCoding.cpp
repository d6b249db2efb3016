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
const QString kString = QStringLiteral("s");
const QString kInteger = QStringLiteral("i");
const QString kDouble = QStringLiteral("f");
const QString kBoolean = QStringLiteral("b");
const QString kDate = QStringLiteral("t");
const QString kData = QStringLiteral("d");
const QString kUrl = QStringLiteral("u");
const QString kRect = QStringLiteral("r");
const QString kSize = QStringLiteral("z");
const QString kPoint = QStringLiteral("p");
const QString kTransform = QStringLiteral("x");
const QString kArray = QStringLiteral("a");
const QString kDictionary = QStringLiteral("m");
const QString kNull = QStringLiteral("n");

QJsonArray tagged(const QString& kind, const QJsonValue& payload) { return QJsonArray{kind, payload}; }

QJsonArray numbers(std::initializer_list<double> values) {
  QJsonArray array;
  for (double value : values) array.append(value);
  return array;
}

std::optional<QJsonArray> toJson(const QVariant& value, QString* problem) {
  switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
      return tagged(kNull, QJsonValue());
    case QMetaType::QString:
      return tagged(kString, value.toString());
    case QMetaType::Bool:
      return tagged(kBoolean, value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return tagged(kInteger, QString::number(value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      return tagged(kInteger, QString::number(value.toULongLong()));
    case QMetaType::Float:
    case QMetaType::Double:
      return tagged(kDouble, value.toDouble());
    case QMetaType::QDateTime:
      return tagged(kDate, value.toDateTime().toUTC().toString(Qt::ISODateWithMs));
    case QMetaType::QByteArray:
      return tagged(kData, QString::fromLatin1(value.toByteArray().toBase64()));
    case QMetaType::QUrl:
      return tagged(kUrl, value.toUrl().toString(QUrl::FullyEncoded));
    case QMetaType::QRectF:
    case QMetaType::QRect: {
      const QRectF r = value.toRectF();
      return tagged(kRect, numbers({r.x(), r.y(), r.width(), r.height()}));
    }
    case QMetaType::QSizeF:
    case QMetaType::QSize: {
      const QSizeF s = value.toSizeF();
      return tagged(kSize, numbers({s.width(), s.height()}));
    }
    case QMetaType::QPointF:
    case QMetaType::QPoint: {
      const QPointF p = value.toPointF();
      return tagged(kPoint, numbers({p.x(), p.y()}));
    }
    case QMetaType::QTransform: {
      const QTransform t = value.value<QTransform>();
      return tagged(kTransform, numbers({t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}));
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
      QJsonArray items;
      for (const QVariant& item : value.toList()) {
        const auto encoded = toJson(item, problem);
        if (!encoded) return std::nullopt;
        items.append(*encoded);
      }
      return tagged(kArray, items);
    }
    case QMetaType::QVariantMap: {
      QJsonObject entries;
      const QVariantMap map = value.toMap();
      for (auto it = map.begin(); it != map.end(); ++it) {
        const auto encoded = toJson(it.value(), problem);
        if (!encoded) return std::nullopt;
        entries.insert(it.key(), *encoded);
      }
      return tagged(kDictionary, entries);
    }
    default:
      if (problem)
        *problem = QStringLiteral("values of type %1 cannot be stored").arg(QString::fromLatin1(value.typeName()));
      return std::nullopt;
  }
}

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
  if (kind == kNull) return QVariant();
  if (kind == kString && payload.isString()) return QVariant(payload.toString());
  if (kind == kBoolean && payload.isBool()) return QVariant(payload.toBool());
  if (kind == kDouble && payload.isDouble()) return QVariant(payload.toDouble());
  if (kind == kInteger && payload.isString()) {
    bool ok = false;
    const qlonglong number = payload.toString().toLongLong(&ok);
    if (ok) return QVariant(number);
    const qulonglong large = payload.toString().toULongLong(&ok);
    if (ok) return QVariant(large);
    return malformed(QStringLiteral("an integer is malformed"));
  }
  if (kind == kDate && payload.isString()) {
    const QDateTime date = QDateTime::fromString(payload.toString(), Qt::ISODateWithMs);
    if (date.isValid()) return QVariant(date.toUTC());
    return malformed(QStringLiteral("a date is malformed"));
  }
  if (kind == kData && payload.isString()) {
    auto decoded =
        QByteArray::fromBase64Encoding(payload.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded) return QVariant(*decoded);
    return malformed(QStringLiteral("data is malformed"));
  }
  if (kind == kUrl && payload.isString()) return QVariant(QUrl(payload.toString(), QUrl::StrictMode));
  if (kind == kRect) {
    if (const auto n = numbersFrom(payload, 4)) return QVariant(QRectF((*n)[0], (*n)[1], (*n)[2], (*n)[3]));
  }
  if (kind == kSize) {
    if (const auto n = numbersFrom(payload, 2)) return QVariant(QSizeF((*n)[0], (*n)[1]));
  }
  if (kind == kPoint) {
    if (const auto n = numbersFrom(payload, 2)) return QVariant(QPointF((*n)[0], (*n)[1]));
  }
  if (kind == kTransform) {
    if (const auto n = numbersFrom(payload, 6)) {
      return QVariant(QTransform((*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4], (*n)[5]));
    }
  }
  if (kind == kArray && payload.isArray()) {
    QVariantList items;
    for (const QJsonValue& item : payload.toArray()) {
      auto decoded = fromJson(item, problem);
      if (!decoded) return std::nullopt;
      items << *decoded;
    }
    return QVariant(items);
  }
  if (kind == kDictionary && payload.isObject()) {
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

std::optional<QByteArray> encode(const QVariant& value, QString* problem) {
  const auto json = toJson(value, problem);
  if (!json) return std::nullopt;
  return QJsonDocument(*json).toJson(QJsonDocument::Compact);
}

std::optional<QVariant> decode(const QByteArray& encoded, QString* problem) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(encoded, &parseError);
  if (!document.isArray()) {
    if (problem) *problem = QStringLiteral("the encoding is not valid JSON: %1").arg(parseError.errorString());
    return std::nullopt;
  }
  return fromJson(document.array(), problem);
}

}  // namespace platform::store::ValueCoding
