#pragma once

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform::mapping {

// How a property of type T is held in a QVariant on its way to and from JSON.
// `decode` answers false when the value does not fit T; an invalid QVariant (none)
// decodes to T's default. `encode` answers none for a value that counts as
// absent: a null text, an empty address, an invalid date, a null record, no value
// of an optional.
namespace detail {
// A value of exactly the property's type; the coding of records, lists and maps.
template <typename T>
struct ExactTypeCoding {
  static bool decode(const QVariant& value, T& out) {
    if (!value.isValid()) {
      out = T{};
      return true;
    }
    if (value.metaType() != QMetaType::fromType<T>()) return false;
    out = value.value<T>();
    return true;
  }
  static QVariant encode(const T& value) { return QVariant::fromValue(value); }
};
}  // namespace detail

template <typename T, typename = void>
struct ValueCoding : detail::ExactTypeCoding<T> {};

namespace detail {
inline bool isNumber(const QVariant& value) {
  switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
      return true;
    default:
      return false;
  }
}
}  // namespace detail

template <>
struct ValueCoding<bool> {
  static bool decode(const QVariant& value, bool& out) {
    if (value.isValid() && !detail::isNumber(value)) return false;
    out = value.isValid() && value.toDouble() != 0;
    return true;
  }
  static QVariant encode(bool value) { return value; }
};

// Integers take JSON numbers that are whole and within the type's range.
template <typename T>
struct ValueCoding<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static bool decode(const QVariant& value, T& out) {
    if (!value.isValid()) {
      out = 0;
      return true;
    }
    if (!detail::isNumber(value)) return false;
    if (value.metaType().id() == QMetaType::ULongLong) return fits(value.toULongLong(), out);
    if (value.metaType().id() == QMetaType::Double) {
      const double number = value.toDouble();
      if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > 9.0e15) return false;
    }
    return fits(value.toLongLong(), out);
  }
  static QVariant encode(T value) { return QVariant::fromValue(value); }

 private:
  template <typename Wide>
  static bool fits(Wide wide, T& out) {
    if (!std::in_range<T>(wide)) return false;
    out = static_cast<T>(wide);
    return true;
  }
};

template <>
struct ValueCoding<double> {
  static bool decode(const QVariant& value, double& out) {
    if (value.isValid() && !detail::isNumber(value)) return false;
    out = value.isValid() ? value.toDouble() : 0;
    return true;
  }
  static QVariant encode(double value) { return value; }
};

template <>
struct ValueCoding<QString> {
  static bool decode(const QVariant& value, QString& out) {
    if (value.isValid() && value.metaType().id() != QMetaType::QString) return false;
    out = value.toString();
    return true;
  }
  static QVariant encode(const QString& value) { return value.isNull() ? QVariant() : QVariant(value); }
};

// An address property without a transformer also takes its text.
template <>
struct ValueCoding<QUrl> {
  static bool decode(const QVariant& value, QUrl& out) {
    if (value.metaType().id() == QMetaType::QString) {
      out = QUrl(value.toString());
      return true;
    }
    return detail::ExactTypeCoding<QUrl>::decode(value, out);
  }
  static QVariant encode(const QUrl& value) { return value.isEmpty() ? QVariant() : QVariant(value); }
};

template <>
struct ValueCoding<QDateTime> : detail::ExactTypeCoding<QDateTime> {
  static QVariant encode(const QDateTime& value) { return value.isValid() ? QVariant(value) : QVariant(); }
};

template <>
struct ValueCoding<QStringList> {
  static bool decode(const QVariant& value, QStringList& out) {
    out.clear();
    if (!value.isValid()) return true;
    if (value.metaType().id() == QMetaType::QStringList) {
      out = value.toStringList();
      return true;
    }
    if (value.metaType().id() != QMetaType::QVariantList) return false;
    for (const QVariant& element : value.toList()) {
      if (element.metaType().id() != QMetaType::QString) return false;
      out.append(element.toString());
    }
    return true;
  }
  static QVariant encode(const QStringList& value) { return value; }
};

template <>
struct ValueCoding<QVariant> {
  static bool decode(const QVariant& value, QVariant& out) {
    out = value;
    return true;
  }
  static QVariant encode(const QVariant& value) { return value; }
};

template <typename T>
struct ValueCoding<std::optional<T>> {
  static bool decode(const QVariant& value, std::optional<T>& out) {
    if (!value.isValid()) {
      out.reset();
      return true;
    }
    T inner;
    if (!ValueCoding<T>::decode(value, inner)) return false;
    out = std::move(inner);
    return true;
  }
  static QVariant encode(const std::optional<T>& value) { return value ? ValueCoding<T>::encode(*value) : QVariant(); }
};

template <typename T>
struct ValueCoding<std::shared_ptr<T>> : detail::ExactTypeCoding<std::shared_ptr<T>> {
  static QVariant encode(const std::shared_ptr<T>& value) { return value ? QVariant::fromValue(value) : QVariant(); }
};

}  // namespace platform::mapping
