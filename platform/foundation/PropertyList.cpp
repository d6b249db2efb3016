/*
 * Converts between libplist node trees and QVariant trees with two recursive walks, toVariant for
 * reading and fromVariant for writing. `read` loads a file and passes its bytes to fromData, which
 * parses them, converts the root and frees the libplist tree. `write` goes the other way through
 * toXml. A failure deep in a tree being read climbs up as nullopt, so a caller gets the whole tree
 * or nothing. Neither toXml nor `write` calls keepsText; a caller that needs its text unchanged
 * asks first.
 */
#include "platform/foundation/PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <plist/plist.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace platform::foundation::PropertyList {

namespace {
// Freeing a root frees every node below it, so only roots get a PlistPtr; child nodes are
// borrowed.
struct PlistFree {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Property-list dates count seconds from the start of 2001 (UTC).
const QDateTime& referenceDate() {
  static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
  return date;
}

// libplist hands out keys only as C strings, and aborts when one holds a NUL byte;
// its XML writer keeps every byte, so the key's own XML tells.
bool keyHoldsNul(plist_t key) {
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(key, &xml, &length);
  // The search goes by length because a C string function would stop at the very byte looked for.
  const bool holdsNul = xml && std::memchr(xml, '\0', length) != nullptr;
  free(xml);
  return holdsNul;
}

// None when the tree holds what no QVariant tree can (a key with a NUL byte).
std::optional<QVariant> toVariant(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t value = 0;
      plist_get_bool_val(node, &value);
      return QVariant(value != 0);
    }
    case PLIST_UINT: {
      // -1 arrives here as 2^64 - 1, and the cast turns it back into -1.
      uint64_t value = 0;
      plist_get_uint_val(node, &value);
      // Signed integers are stored in two's complement in the same node type.
      return QVariant(static_cast<qint64>(value));
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return QVariant(value);
    }
    case PLIST_STRING: {
      // By its length: a string may hold NUL bytes.
      uint64_t length = 0;
      // The pointer belongs to the node and is not freed here; fromUtf8 copies, so the result
      // outlives the tree.
      const char* text = plist_get_string_ptr(node, &length);
      return QVariant(QString::fromUtf8(text, static_cast<qsizetype>(length)));
    }
    case PLIST_DATA: {
      uint64_t length = 0;
      const char* bytes = plist_get_data_ptr(node, &length);
      return QVariant(QByteArray(bytes, static_cast<qsizetype>(length)));
    }
    case PLIST_DATE: {
      int32_t seconds = 0;
      int32_t microseconds = 0;
      plist_get_date_val(node, &seconds, &microseconds);
      // Widened before multiplying: 32 bits of milliseconds would overflow after about 25 days. 1
      // s and 500000 µs give 1500 ms; anything below a millisecond is dropped.
      return QVariant(referenceDate().addMSecs(qint64(seconds) * 1000 + microseconds / 1000));
    }
    case PLIST_ARRAY: {
      QVariantList list;
      const uint32_t count = plist_array_get_size(node);
      for (uint32_t i = 0; i < count; ++i) {
        auto item = toVariant(plist_array_get_item(node, i));
        if (!item) return std::nullopt;
        list << *item;
      }
      return QVariant(list);
    }
    case PLIST_DICT: {
      QVariantMap map;
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      // Owns the iterator so that the early returns below free it too.
      const std::unique_ptr<void, decltype(&free)> iterator(it, free);
      for (;;) {
        plist_t value = nullptr;
        plist_dict_next_item(node, it, nullptr, &value);
        // A null value marks the end of the dictionary, which is why it is reset each round.
        if (!value) break;
        const plist_t keyNode = plist_dict_item_get_key(value);
        // Must come before plist_get_key_val, which is where such a key would abort the process.
        if (keyHoldsNul(keyNode)) return std::nullopt;
        char* key = nullptr;
        plist_get_key_val(keyNode, &key);
        const QString name = QString::fromUtf8(key);
        free(key);
        auto item = toVariant(value);
        if (!item) return std::nullopt;
        // The map sorts by key, so the order of entries in the file is lost.
        map.insert(name, *item);
      }
      return QVariant(map);
    }
    // Other node types give an invalid QVariant, not nullopt, so the conversion goes on; written
    // again, such a value becomes an empty string.
    default:
      return QVariant();
  }
}

// The caller owns the returned node until it is added to an array or dictionary, which then frees
// it with itself.
plist_t fromVariant(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return plist_new_uint(static_cast<uint64_t>(value.toLongLong()));
    case QMetaType::Float:
    case QMetaType::Double:
      return plist_new_real(value.toDouble());
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      return plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size()));
    }
    case QMetaType::QDateTime: {
      const qint64 ms = referenceDate().msecsTo(value.toDateTime());
      // Division and remainder both round toward zero, so the parts share a sign: -1500 ms gives
      // -1 s and -500000 µs, which toVariant adds up to -1500 again.
      return plist_new_date(static_cast<int32_t>(ms / 1000), static_cast<int32_t>((ms % 1000) * 1000));
    }
    case QMetaType::QVariantList: {
      plist_t array = plist_new_array();
      for (const QVariant& item : value.toList()) plist_array_append_item(array, fromVariant(item));
      return array;
    }
    case QMetaType::QVariantMap: {
      plist_t dict = plist_new_dict();
      const QVariantMap map = value.toMap();
      for (auto it = map.begin(); it != map.end(); ++it) {
        plist_dict_set_item(dict, it.key().toUtf8().constData(), fromVariant(it.value()));
      }
      return dict;
    }
    // A URL is stored as plain text and reads back as a QString.
    case QMetaType::QUrl:
      return plist_new_string(value.toUrl().toString().toUtf8().constData());
    default:
      return plist_new_string(value.toString().toUtf8().constData());
  }
}
// Both tests are needed: a NUL is valid UTF-16, yet it would end the C string given to libplist.
bool keepsString(const QString& text) { return text.isValidUtf16() && !text.contains(QChar(0)); }
}  // namespace

bool keepsText(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::QVariantList: {
      const QVariantList list = value.toList();
      return std::all_of(list.begin(), list.end(), [](const QVariant& item) { return keepsText(item); });
    }
    case QMetaType::QVariantMap: {
      const QVariantMap map = value.toMap();
      for (auto it = map.begin(); it != map.end(); ++it) {
        if (!keepsString(it.key()) || !keepsText(it.value())) return false;
      }
      return true;
    }
    case QMetaType::QString:
      return keepsString(value.toString());
    default:
      return true;
  }
}

std::optional<QVariant> fromData(const QByteArray& data) {
  if (data.isEmpty()) return std::nullopt;
  plist_t root = nullptr;
  plist_from_memory(data.constData(), static_cast<uint32_t>(data.size()), &root);
  if (!root) return std::nullopt;
  // Takes ownership before the conversion, so the tree is freed whether toVariant succeeds or
  // gives up.
  PlistPtr owner(root);
  return toVariant(root);
}

std::optional<QVariant> read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return fromData(file.readAll());
}

QByteArray toXml(const QVariant& value) {
  PlistPtr root(fromVariant(value));
  char* xml = nullptr;
  uint32_t length = 0;
  plist_to_xml(root.get(), &xml, &length);
  // Copies the text, since the buffer is libplist's allocation and is freed next.
  QByteArray result(xml, static_cast<qsizetype>(length));
  free(xml);
  return result;
}

bool write(const QVariant& value, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray xml = toXml(value);
  // QSaveFile replaces the target only on commit, so a failed or short write leaves an existing
  // file as it was.
  return file.write(xml) == xml.size() && file.commit();
}

}  // namespace platform::foundation::PropertyList
