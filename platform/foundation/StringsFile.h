#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace platform::foundation {

// Localised strings files: UTF-8 text of `"key" = "value";` entries, with \n, \t and
// \" escapes inside the quotes and /* */ or // comments between entries. Anything
// else is skipped, so a damaged file gives the entries that are still whole.
namespace StringsFile {
QHash<QString, QString> parse(const QByteArray& contents);
}  // namespace StringsFile

}  // namespace platform::foundation
