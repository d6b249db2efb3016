#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>

class SBReachability;

// Device, locale, time and network facts for the analytics events. The time zone is
// the one at creation. Made on the main thread, where its network monitor runs.
class QXAUtil {
 public:
  using Clock = std::function<QDateTime()>;

  QXAUtil();
  QXAUtil(QTimeZone localTimeZone, Clock clock);
  ~QXAUtil();
  QXAUtil(const QXAUtil&) = delete;
  QXAUtil& operator=(const QXAUtil&) = delete;

  bool internetConnectionActive() const;
  // Reachable without the cellular network.
  bool wifiActive() const;
  // The first preferred language; "en" without any.
  static QString language();
  // The locale's country code; "US" without one.
  static QString country();
  qint64 timeZoneOffestInMinutes() const;
  // Milliseconds since 1970: with the fraction, and in whole seconds. Both count from
  // the same instant everywhere; neither is shifted by the time zone.
  double timeSinceEpochInMillisForCurrentTimeZone() const;
  qint64 timeSinceEpochInMillisUTC() const;
  // The captured time zone's short standard name in English ("CET").
  QString timezoneCode() const;
  static QString UUID();
  // The vendor identifier the host handed to SBSettings; without one a new UUID on
  // every call, so no made-up identity is kept.
  static QString deviceId();
  static QString appVersion();
  static QString osName();
  // The machine's maker as its firmware names it; "Unknown" when it does not.
  static QString manufacturer();
  // The system version as a number with six decimals ("12.000000").
  static QString versionOS();
  static QString versionSdk();
  // The cellular provider's name; "None" without one, as on every desktop.
  static QString carrier();
  // "v" and the version, with the build in parentheses when it differs.
  static QString versionBuild(const QString& appVersion, const QString& build);
  // The display name of a machine identifier; an unknown identifier is returned as it is.
  static QString model(const QString& machineIdentifier);
  QString model() const;

 private:
  QTimeZone localTimeZone_;
  Clock clock_;
  std::unique_ptr<SBReachability> reachability_;
};
