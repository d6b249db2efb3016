#pragma once

#include "SonbrixKit/core/analytics/SBAnalyticsDelegate.h"
#include "SonbrixKit/core/net/SBProgressManager.h"
#include "tests/SonbrixKit/core/api/ReceivedUploads.h"
#include "tests/SonbrixKit/core/net/ServiceStandIn.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <mutex>

namespace sonbrixtest {

// Every analytics event of the library, as the host would receive it.
class RecordingAnalytics : public SBAnalyticsDelegate {
 public:
  void didTrackEvent(const QString& event, const std::optional<QVariantMap>& properties) override;
  void didIdentifyUserWithID(const QString&) override {}
  // The properties of each event named `event` so far.
  QList<QVariantMap> events(const QString& event) const;

 private:
  mutable std::mutex mutex_;
  QList<std::pair<QString, QVariantMap>> events_;
};

// The service stand-in beside a second server that plays the storage the
// pre-signed upload URLs point at; both keep what was put to them on disk.
class UploadStandInTest : public ServiceStandInTest {
 protected:
  static constexpr qint64 fiveMiB = 5242880;

  UploadStandInTest();
  ~UploadStandInTest() override;

  // The service answers the creation of post "v77" (asked of `profile`) with its
  // page, its description and the storage URLs of its files.
  void serveCreation(const QString& profile = "/api/profiles/u1");
  // A file of `bytes` bytes that differ from their neighbours, so a misplaced
  // range shows.
  QUrl patternFile(const QString& name, qint64 bytes) const;
  // A file of `bytes` zero bytes that takes neither disk nor memory.
  QUrl sparseFile(const QString& name, qint64 bytes) const;
  // The files in the library's temporary folder.
  QStringList temporaryFiles() const;
  // A progress manager over [from, to] that keeps every value it reports.
  std::shared_ptr<SBProgressManager> recordingProgress(double from = 0, double to = 1);
  // Runs the loop until the last value reported is `value`.
  bool progressReaches(double value) const;

  testsupport::LocalHttpServer storage{&identity};
  ReceivedUploads storedUploads{storage, home.path() + "/stored-uploads"};
  ReceivedUploads serviceUploads{server, home.path() + "/service-uploads"};
  std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
  std::shared_ptr<QList<double>> progress = std::make_shared<QList<double>>();
};

}  // namespace sonbrixtest
