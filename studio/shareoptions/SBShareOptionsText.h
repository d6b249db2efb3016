#pragma once

#include "platform/foundation/Localization.h"

#include <QString>

// The share grid's texts, through the strings table, and the outcome words the
// share analytics use.
namespace SBShareOptionsText {
inline QString localized(const char* key) {
  return platform::foundation::Localization::localizedString(QString::fromUtf8(key));
}
inline const QString yes = QStringLiteral("YES");
inline const QString no = QStringLiteral("NO");
}  // namespace SBShareOptionsText
