#pragma once

#include "tests/SonbrixKit/support/RecordingProvider.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/TemporaryHome.h"

#include "platform/reactive/TestScheduler.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class SBCache;
class SBMediaPost;
class SBRegistry;
class SBSession;
class SBSessionCache;
class SBSessionModel;
class SBSettings;
class SBSonbrixManager;
class SBSonbrixRequest;

namespace sonbrixtest {

// The recording provider, which can also answer one path by whether the request's
// query carries a key.
class SocialTestProvider : public RecordingProvider {
 public:
  using RecordingProvider::RecordingProvider;

  platform::reactive::Signal request(std::shared_ptr<const SBEndpoint> endpoint) const override;
  void answerByQuery(const QString& path, const QString& key, ProviderAnswer withKey, ProviderAnswer withoutKey);

 private:
  struct ByQuery {
    QString path;
    QString key;
    ProviderAnswer withKey;
    ProviderAnswer withoutKey;
  };
  std::shared_ptr<std::optional<ByQuery>> byQuery_ = std::make_shared<std::optional<ByQuery>>();
};

// A session of the social layer on virtual clocks: the recording provider answers
// the API manager on `transport`, as the HTTP client's queue would, and the main
// queue and background of every model, the API manager and the session cache run on
// `clock`.
class SocialModelTest : public testsupport::TemporaryHomeTest {
 protected:
  SocialModelTest();
  ~SocialModelTest() override;

  // Signs in through the provider as the registered user `userId`.
  void signIn(const QString& userId);
  // Runs everything due on both clocks.
  void run();
  // Subscribes and runs the clock.
  reactivetest::EventRecorder record(const platform::reactive::Signal& signal);

  // The path of a request record, as the recording provider routes it.
  static QString pathOf(const std::shared_ptr<SBSonbrixRequest>& request);
  // A page body of posts "<id>" owned by "owner-<id>", with an "after" cursor when given.
  static QByteArray postsPage(const QStringList& ids, const QString& afterJson = {});
  static std::shared_ptr<SBMediaPost> post(const QString& id, const QString& ownerId);

  std::shared_ptr<platform::reactive::TestScheduler> clock = std::make_shared<platform::reactive::TestScheduler>();
  std::shared_ptr<platform::reactive::TestScheduler> transport = std::make_shared<platform::reactive::TestScheduler>();
  std::shared_ptr<SocialTestProvider> provider = std::make_shared<SocialTestProvider>(transport);
  std::unique_ptr<SBSettings> settings;
  std::unique_ptr<SBCache> secureCache;
  std::shared_ptr<SBSession> session;
  std::shared_ptr<SBSessionCache> cache;
  std::shared_ptr<SBSessionModel> sessionModel;
};

}  // namespace sonbrixtest
