/*
 * Turns a host's loosely typed dictionary into login options, falling back to empty values.
 */
#include "SonbrixKit/account/SBLoginOptions.h"

SBLoginOptions SBLoginOptions::fromDictionary(const QVariantMap& dictionary) {
  SBLoginOptions options;
  // A value that cannot be converted to a URL gives an empty one, just as a missing key does.
  options.backgroundImageURL = dictionary.value(QStringLiteral("backgroundImageURL")).toUrl();
  // Checked first so that an absent key keeps the struct's own default.
  if (dictionary.contains(QStringLiteral("hidesCloseButton")))
    options.hidesCloseButton = dictionary.value(QStringLiteral("hidesCloseButton")).toBool();
  options.backgroundMovieURL = dictionary.value(QStringLiteral("backgroundMovieURL")).toUrl();
  options.headerIconURL = dictionary.value(QStringLiteral("headerIconURL")).toUrl();
  options.headerTitleString = dictionary.value(QStringLiteral("headerTitleString")).toString();
  options.headerSubtitleString = dictionary.value(QStringLiteral("headerSubtitleString")).toString();
  return options;
}
