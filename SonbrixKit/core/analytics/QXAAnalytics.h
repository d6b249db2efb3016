#pragma once

#include "SonbrixKit/core/analytics/QXAPipelineHooks.h"
#include "SonbrixKit/core/analytics/SBAnalyticsDelegate.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

class QXAUtil;
namespace platform::reactive {
class Scheduler;
}

// The service library's one entry for analytics: stamps the time of the last user
// action and hands each event and user identification to the host's delegate, one at
// a time and in call order, on the serial background scheduler "co.sonbrix.analytics".
// It sends nothing over the network. Tracking is safe from any thread.
class QXAAnalytics : public QXAPipelineHooks {
 public:
  static inline const QString lastTimeActionTakenKey = QStringLiteral("co.sonbrix.lastTimeActionTaken");
  static inline const QString schedulerName = QStringLiteral("co.sonbrix.analytics");

  // Makes the shared facade on the first call (on the main thread); later calls return it.
  static QXAAnalytics& configureHostTrack();
  // Null, with an ERROR line in the library's log, until `configureHostTrack` ran.
  static QXAAnalytics* sharedInstance();
  static void trackEvent(const QString& event, const std::optional<QVariantMap>& properties);
  static void trackEvent(const QString& event);
  // A null id when the user signed out.
  static void identify(const QString& userId);

  ~QXAAnalytics() override;
  QXAAnalytics(const QXAAnalytics&) = delete;
  QXAAnalytics& operator=(const QXAAnalytics&) = delete;

  void trackEventProperties(const QString& event, const std::optional<QVariantMap>& properties) override;
  void identifyUser(const QString& userId);
  bool wifiActive() const;

  // The batching pipeline's hooks: nothing is queued here, so they only complete.
  void flush(Completion completion) override;
  void fetchConfiguration(Completion completion) override;
  void archive(Completion completion) override;
  void newSession() override {}

  // Held weakly: events delivered while there is none are lost.
  void setDelegate(std::weak_ptr<SBAnalyticsDelegate> delegate);
  std::shared_ptr<SBAnalyticsDelegate> delegate() const;

 private:
  QXAAnalytics();
  // Runs `deliver` with the delegate on the scheduler, when there is one then.
  void handOver(std::function<void(SBAnalyticsDelegate&)> deliver);

  std::unique_ptr<QXAUtil> util_;
  std::shared_ptr<platform::reactive::Scheduler> scheduler_;
  mutable std::mutex mutex_;
  std::weak_ptr<SBAnalyticsDelegate> delegate_;
};
