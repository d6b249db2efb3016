#pragma once

#include "SonbrixKit/core/net/SBSonbrixProvider.h"
#include "platform/foundation/Error.h"
#include "platform/reactive/Scheduler.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <mutex>
#include <optional>

namespace sonbrixtest {

// One request record as a provider was handed it, noted when its signal was
// subscribed (that is, when the real provider would have sent it).
struct RecordedRequest {
  QString method;
  // As the record carries it, without a leading "/".
  QString path;
  QMap<QString, QString> headers;
  QVariantMap query;
  std::optional<QVariantMap> body;
  std::optional<SBCacheInformation> cacheInformation;
  std::shared_ptr<const SBMapper> mapper;
  // The provider's user token at the time.
  QString accessToken;
  std::shared_ptr<const SBEndpoint> record;

  // The query escaped as the provider sends it.
  QString wireQuery() const;
  // The header's value, null without it.
  QString header(const QString& name) const { return headers.value(name); }
};

// How a recording provider answers a request: a JSON body, which goes through the
// record's mapper as the real provider's would; a failure; or nothing at all.
class ProviderAnswer {
 public:
  static ProviderAnswer json(const QByteArray& text);
  // A file under tests/SonbrixKit, e.g. "core/fixtures/post.json".
  static ProviderAnswer fixture(const QString& relativePath);
  static ProviderAnswer error(const platform::foundation::Error& error);
  static ProviderAnswer never();
  // The same answer held `seconds` on the provider's scheduler (its virtual clock);
  // a failure is not held.
  ProviderAnswer after(double seconds) const;

  platform::reactive::Signal signalFor(const SBEndpoint& endpoint) const;
  double delaySeconds() const { return delaySeconds_; }

 private:
  enum class Kind { json, error, never };
  ProviderAnswer(Kind kind, QByteArray json, std::optional<platform::foundation::Error> error)
      : kind_(kind), json_(std::move(json)), error_(std::move(error)) {}

  Kind kind_;
  QByteArray json_;
  std::optional<platform::foundation::Error> error_;
  double delaySeconds_ = 0;
};

// A provider that sends nothing: it records every request record it is handed and
// answers from what the test told it, per method and path, delivering on the
// given scheduler (a TestScheduler for tests on the virtual clock), or on the
// subscribing thread without one. A request it was not told about fails with the
// service's not-found error (code 2). Safe to use from any thread.
class RecordingProvider : public SBSonbrixProvider {
 public:
  static inline const QString baseURLForTests = QStringLiteral("https://api.sonbrix.test/v1");

  explicit RecordingProvider(std::shared_ptr<platform::reactive::Scheduler> scheduler = nullptr,
                             QString baseURL = baseURLForTests);

  platform::reactive::Signal request(std::shared_ptr<const SBEndpoint> endpoint) const override;

  // Answers every later request of `method` ("GET", ...) to `path` whose query holds
  // every entry of `query` (compared as text, so {"after", 42} matches a page after
  // 42) with `answer`. `path` is compared with the record's path as it stands
  // (escaped ids included), a leading "/" aside; an empty method matches any method.
  // Of the routes that match, the one given last answers.
  void answer(const QString& method, const QString& path, ProviderAnswer answer, QVariantMap query = {});
  // Answers requests no route matches.
  void answerOthers(ProviderAnswer answer);

  QList<RecordedRequest> requests() const;
  int requestCount() const;
  // The last request; fails the test when there is none.
  RecordedRequest lastRequest() const;
  void clearRequests();

 private:
  struct Route {
    QString method;
    QString path;
    QVariantMap query;
    ProviderAnswer answer;

    bool matches(const RecordedRequest& request) const;
  };
  struct State {
    mutable std::mutex mutex;
    QList<Route> routes;
    std::optional<ProviderAnswer> otherwise;
    QList<RecordedRequest> requests;
  };

  std::shared_ptr<platform::reactive::Scheduler> scheduler_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace sonbrixtest
