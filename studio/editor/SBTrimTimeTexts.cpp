/*
 * Joins localised words with formatted times for the trim labels, buttons and screen reader. The
 * formatting of the times themselves comes from the shared time display helpers.
 */
#include "studio/editor/SBTrimTimeTexts.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

using platform::foundation::Localization::localizedString;

QString accessibilityLabelForTimeString(const QString& time) {
  const QStringList parts = time.split(QLatin1Char(':'));
  // Only text with exactly one colon is reworded: "00:12.4" becomes "00 Minutes, 12.4 Seconds" in
  // English, while "1:02:03" has three parts and comes back as it is.
  if (parts.size() != 2) return time;
  return QStringLiteral("%1 %2, %3 %4")
      .arg(parts[0], localizedString(QStringLiteral("Minutes")), parts[1], localizedString(QStringLiteral("Seconds")));
}

QString trimEndTimeText(double stopSeconds) {
  return QStringLiteral("%1: %2").arg(localizedString(QStringLiteral("Trim Video")),
                                      convertTimeIntervalWithTenths(stopSeconds));
}

QString remainingTimeText(double maximumSeconds, double seekSeconds) {
  // Flooring the seek time makes the text change only on whole seconds: with a maximum of 60, a
  // seek of 12.7 leaves 60 - 12 = 48.
  return QStringLiteral("-%1").arg(convertTimeInterval(maximumSeconds - std::floor(seekSeconds)));
}

QString clipTrimButtonTitle(const QString& key, double seconds) {
  // Upper-cased after the key is localised, by the default locale's rules, so translated letters
  // are converted properly too.
  return QLocale().toUpper(QStringLiteral("%1: %2").arg(localizedString(key), convertTimeIntervalWithTenths(seconds)));
}

QString clipTrimButtonAccessibilityLabel(const QString& key, double seconds) {
  return QStringLiteral("%1, %2").arg(localizedString(key),
                                      accessibilityLabelForTimeString(convertTimeIntervalWithTenths(seconds)));
}
