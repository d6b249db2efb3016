#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QVariantMap>

// The analytics event of an upload that failed for good, "[SB]Upload Failed".
class SBUploadFailureReport {
 public:
  static inline const QString eventName = QStringLiteral("[SB]Upload Failed");
  static constexpr qsizetype reasonsLength = 1024;

  // Tracks the event with `properties`, whether Wi-Fi is active ("wifi") and the
  // failure's text ("reasons").
  static void track(QVariantMap properties, const platform::foundation::Error& error);
  // The details of the failure's cause as JSON text, else its description; at most
  // `reasonsLength` characters either way.
  static QString reasons(const platform::foundation::Error& error);
  // The error as one line of the library's log: domain, code and description.
  static QString logText(const platform::foundation::Error& error);
};
