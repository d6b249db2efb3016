#pragma once

#include "platform/mapping/DatePattern.h"

#include <QMap>
#include <QString>

// Shared constants of the service library: the aspect-ratio table, the library's
// strings table and the upload status texts. Safe from any thread.
class SBCoreKitConstants {
 public:
  // "1:1" -> 1 ... "9:16" -> 8.
  static const QMap<QString, int>& aspectRatioStringMappings();
  // 0 when the text names no ratio of the table.
  static int aspectRatioFromString(const QString& text);
  // "1:1" for a number outside the table.
  static QString stringForAspectRatio(int aspectRatio);
  // Height divided by width; 1 for a number outside the table.
  static double multiplierForAspectRatio(int aspectRatio);

  // The folder of the library's strings bundle, "SonbrixKitStrings.bundle" among the resources.
  static QString sonbrixStringsBundle();
  // The text of `key` in the library's table "SonbrixKit"; the key itself when it has no entry.
  static QString localizedString(const QString& key);

  // The service records' date form, "yyyy-MM-dd'T'HH:mm:ss.SSSZ" with ASCII digits.
  static const platform::mapping::DatePattern& dateFormatter();

  // 0 "Preparing...", 1 "Uploading...", 2 "Authenticating..." (localised); else empty.
  static QString statusToString(int status);
};
