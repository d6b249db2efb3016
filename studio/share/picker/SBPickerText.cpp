/*
 * Looks a key up first and upper-cases the translation afterwards, by the rules of the current
 * locale.
 */
#include "studio/share/picker/SBPickerText.h"

#include "platform/foundation/Localization.h"

#include <QLocale>

QString sbPickerLocalizedUpper(const QString& key) {
  return QLocale().toUpper(platform::foundation::Localization::localizedString(key));
}

QString sbPickerAllItemsTitle() { return sbPickerLocalizedUpper(QStringLiteral("All Items")); }
