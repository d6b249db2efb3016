/*
 * Fills a six-part text in which each arg call takes the lowest placeholder left, so names and
 * numbers must alternate; 0.5 is spoken as 127.
 */
#include "studio/editor/panels/SBColorComponentsText.h"

#include "platform/foundation/Localization.h"

using platform::foundation::Localization::localizedString;

QString sbColorComponentsAccessibilityValue(double red, double green, double blue) {
  return QStringLiteral("%1, %2, %3, %4, %5, %6")
      .arg(localizedString(QStringLiteral("Red")))
      .arg(int(red * 255))
      .arg(localizedString(QStringLiteral("Green")))
      .arg(int(green * 255))
      .arg(localizedString(QStringLiteral("Blue")))
      .arg(int(blue * 255));
}
