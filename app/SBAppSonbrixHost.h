#pragma once

#include "SonbrixKit/core/analytics/SBAnalyticsDelegate.h"
#include "SonbrixKit/core/analytics/SBAnalyticsStats.h"
#include "SonbrixKit/core/foundation/SBLoggerDelegate.h"
#include "platform/foundation/NotificationCenter.h"

#include <memory>
#include <vector>

// The application as host of the service library: it receives the library's log lines
// and analytics events, counts the session's events and sends the session summary
// when the application goes to the background, and tells the library when it does.
class SBAppSonbrixHost : public SBLoggerDelegate, public SBAnalyticsDelegate {
 public:
  // Installs the one host at start, before any library use. Main thread.
  static inline const QString musicPermissionEvent = QStringLiteral("[SB] MusicPermission");

  static void install();
  // The installed host.
  static std::shared_ptr<SBAppSonbrixHost> shared();

  // Any thread: keeps only "ERROR" lines, in the application's and the crash reporter's log.
  void sb_log(const QString& line) override;
  // Any thread; the counting and forwarding continue on the main queue.
  void didTrackEvent(const QString& event, const std::optional<QVariantMap>& properties) override;
  void didIdentifyUserWithID(const QString& userId) override;

  // Main thread: starts a session's counters when there are none.
  void checkSessionTrack();
  // Main thread: sends the session summary and starts counting afresh.
  void trackSessionEvent();

 private:
  void observeApplication();
  void count(const QString& event, const std::optional<QVariantMap>& properties);
  void describeMusicAccess();

  std::unique_ptr<SBAnalyticsStats> sbAnalytics_;
  std::vector<platform::foundation::Observation> observations_;
};
