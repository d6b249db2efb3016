#pragma once

#include "platform/mapping/JsonMap.h"

#include <QJsonObject>
#include <QString>

// The user's push switches, each "always" (on), "off", or null when not known.
struct SBUserPushSettings {
  static inline const QString on = QStringLiteral("always");
  static inline const QString off = QStringLiteral("off");

  QString collaborationRequested;
  QString collaborationAccepted;
  QString collaborationStarted;
  QString collaborationShared;
  QString liked;
  QString followed;
  QString commented;  // "comment"

  // The JSON form without the switches that have no value, so a patch sends only
  // the kinds it knows.
  QJsonObject patch() const;

  static const platform::mapping::JsonMap<SBUserPushSettings>& jsonMap();
};
