#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <deque>
#include <mutex>
#include <vector>

namespace platform::services {

// The product-analytics client. There is no outside service behind it: every event
// and every user-id or user-property update is appended as one JSON line to
// "analytics.jsonl" in the application-support folder, and the latest
// `keptRecords` are kept in memory, so callers run fully and tests can read what
// was sent without a long-running program growing. Safe to use from any thread.
class AnalyticsClient {
 public:
  struct Configuration {
    QString apiKey;  // used, never written out
    QUrl serverUrl;
    qint64 minTimeBetweenSessionsMillis = 0;
    bool trackingSessionEvents = false;
    bool useAdvertisingIdForDeviceId = false;
  };

  enum class RecordKind { Configure, Event, UserId, UserProperties };
  struct Record {
    RecordKind kind;
    QString name;            // the event name
    QVariantMap properties;  // the event's properties, or the whole user-property set
    QString userId;          // the user id in force when the record was made
    QDateTime time;
  };

  static inline const QString logFileName = QStringLiteral("analytics.jsonl");
  static constexpr size_t keptRecords = 1000;

  static AnalyticsClient& sharedInstance();

  void configure(const Configuration& configuration);
  bool isConfigured() const;

  void logEvent(const QString& name, const QVariantMap& properties);
  // A null or empty id clears the user id.
  void setUserId(const QString& userId);
  // Replaces the whole set of user properties.
  void setUserProperties(const QVariantMap& properties);

  QString userId() const;
  QVariantMap userProperties() const;
  // The latest records, oldest first.
  std::vector<Record> records() const;
  // Forgets what was recorded in memory (the file keeps its lines).
  void clearRecords();
  QString logFilePath() const;

 private:
  void append(Record record);

  mutable std::mutex mutex_;
  Configuration configuration_;
  bool configured_ = false;
  QString userId_;
  QVariantMap userProperties_;
  std::deque<Record> records_;
};

}  // namespace platform::services