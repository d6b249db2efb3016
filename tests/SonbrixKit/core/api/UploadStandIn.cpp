/*
 * Supports upload tests with a scripted creation answer, local files to upload, and a record of
 * analytics events and progress values. The fixture installs its recorder as the analytics
 * delegate when constructed and takes it out when destroyed, so the recorder is the delegate only
 * during its own test. Events and progress collect in shared objects that the test reads after the
 * upload has run.
 */
#include "tests/SonbrixKit/core/api/UploadStandIn.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "platform/foundation/StandardPaths.h"
#include "tests/support/RunLoop.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace sonbrixtest {

void RecordingAnalytics::didTrackEvent(const QString& event, const std::optional<QVariantMap>& properties) {
  std::lock_guard lock(mutex_);
  // An event without properties is kept with an empty map, so it still counts in `events()`.
  events_.append({event, properties.value_or(QVariantMap())});
}

QList<QVariantMap> RecordingAnalytics::events(const QString& event) const {
  std::lock_guard lock(mutex_);
  // Matches are copied in order of arrival, so the caller can read the result after the lock is
  // released.
  QList<QVariantMap> found;
  for (const auto& [name, properties] : events_) {
    if (name == event) found << properties;
  }
  return found;
}

UploadStandInTest::UploadStandInTest() { QXAAnalytics::configureHostTrack().setDelegate(analytics); }

UploadStandInTest::~UploadStandInTest() { QXAAnalytics::configureHostTrack().setDelegate({}); }

void UploadStandInTest::serveCreation(const QString& profile) {
  const QJsonObject created{
      {"page", QJsonObject{{"url", "https://sonbrix.test/p/v77"}}},
      {"description", QJsonObject{{"url", server.url("/api/videos/v77").toString()}}},
      {"thumbnail", QJsonObject{{"privateUrl", storage.url("/bucket/v77.jpg?sig=1").toString()},
                                {"publicUrl", "https://cdn.test/v77.jpg"}}},
      {"video", QJsonObject{{"privateUrl", storage.url("/bucket/v77.mp4?sig=2").toString()}}},
      {"photo", QJsonObject{{"privateUrl", storage.url("/bucket/v77.jpg?sig=3").toString()}}},
  };
  server.serve(profile, QJsonDocument(created).toJson());
}

QUrl UploadStandInTest::patternFile(const QString& name, qint64 bytes) const {
  const QString path = home.path() + "/" + name;
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  QByteArray data(bytes, Qt::Uninitialized);
  // The values repeat every 253 bytes: offset 36 gives 252 and offset 37 gives 6. 5 MiB is no
  // multiple of 253, so bytes that far apart differ too.
  for (qint64 i = 0; i < bytes; ++i) data[i] = char(i * 7 % 253);
  file.write(data);
  return QUrl::fromLocalFile(path);
}

QUrl UploadStandInTest::sparseFile(const QString& name, qint64 bytes) const {
  const QString path = home.path() + "/" + name;
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(bytes));
  return QUrl::fromLocalFile(path);
}

QStringList UploadStandInTest::temporaryFiles() const {
  return QDir(platform::foundation::StandardPaths::temporary()).entryList(QDir::Files);
}

std::shared_ptr<SBProgressManager> UploadStandInTest::recordingProgress(double from, double to) {
  // The callback holds its own reference to the list, which therefore lives as long as the
  // callback does.
  return std::make_shared<SBProgressManager>(from, to, [values = progress](double value) { *values << value; });
}

bool UploadStandInTest::progressReaches(double value) const {
  // The emptiness check comes first because `last()` needs an element. The comparison is relative,
  // so a `value` of 0 is matched only by exactly 0.
  return testsupport::runLoopUntil(
      [this, value] { return !progress->isEmpty() && qFuzzyCompare(progress->last(), value); });
}

}  // namespace sonbrixtest
