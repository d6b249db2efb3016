#pragma once

#include "platform/mapping/JsonMap.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// One analytics event as the pipeline would queue and send it. An empty text or an
// absent number is a field the event does not have.
struct QXAEvent {
  QString userId;
  QString appId;
  QString actionType;
  QString sessionId;
  QString versionBuild;
  QString versionOS;
  QString language;
  QString country;
  QString versionSdk;
  QString carrier;
  std::optional<bool> deviceNew;
  std::optional<qint64> birthdateUtcEpochMillis;
  std::optional<double> epochMillis;
  QString timeZoneCode;
  qint64 timeZoneOffsetMinutes = 0;
  QString deviceId;
  QString contentId;
  QVariantMap properties;
  QVariantList experiments;
  QString os;
  QString model;
  QString manufacturer;

  // The form the analytics service takes: the standard fields the event has (the
  // offset only when not 0), then its properties, which win over a standard key.
  QVariantMap toJSON() const;

  bool operator==(const QXAEvent&) const = default;

  // Every field under its own name: the form the event queue is archived in.
  static const platform::mapping::JsonMap<QXAEvent>& jsonMap();
};
