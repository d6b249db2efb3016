#pragma once

#include <QByteArray>

#include <concepts>
#include <memory>

// A record the cache can keep: it writes itself to bytes, and its type reads them
// back, answering null for bytes that are not a record of that type. Reading by the
// expected type means stored bytes can never make the cache build another kind of object.
template <typename Record>
concept SBArchivable = requires(const Record& record, const QByteArray& data) {
  { record.archivedData() } -> std::convertible_to<QByteArray>;
  { Record::unarchive(data) } -> std::convertible_to<std::shared_ptr<Record>>;
};
