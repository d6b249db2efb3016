#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

// The host's choices for the login container; every field optional.
struct SBLoginOptions {
  bool hidesCloseButton = false;
  // Carried for the host; the background movie is always muted.
  bool muteSound = false;
  QUrl backgroundImageURL;
  QUrl backgroundMovieURL;
  QUrl headerIconURL;
  QString headerTitleString;
  QString headerSubtitleString;

  // From the host's dictionary: "backgroundImageURL", "hidesCloseButton" (applied
  // only when present), "backgroundMovieURL", "headerIconURL", "headerTitleString",
  // "headerSubtitleString"; a missing key leaves the field empty.
  static SBLoginOptions fromDictionary(const QVariantMap& dictionary);
};
