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
  static QString UUID();
  static QString appVersion();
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
