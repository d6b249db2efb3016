#pragma once

#include <QString>

namespace platform::foundation {

// A name that stays inside the folder it is joined to: not empty, not "." or "..",
// and without a path separator or a NUL. Names from records, lists or the outside
// pass through this before they become paths.
inline bool isPlainFileName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

}  // namespace platform::foundation