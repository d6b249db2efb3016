/*
 * Builds a working session whose network answers come from a recording provider and whose time is
 * virtual, so that nothing happens until run() is called. The constructor installs the schedulers
 * and the model factory, then creates the settings and caches, starts the session, drains the
 * start-up work and finally makes the session model. Tests subscribe through record(), which
 * drains both clocks and returns what arrived. The destructor undoes this in reverse, while the
 * virtual clock is still installed.
 */
#include "tests/SonbrixKit/social/models/SocialModelTest.h"

#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/KeychainStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sonbrixtest {

using platform::reactive::Signal;

Signal SocialTestProvider::request(std::shared_ptr<const SBEndpoint> endpoint) const {
  // Deferring moves the routing choice to the moment of subscription. The rule is captured through
  // its shared pointer, so one set by answerByQuery after this signal was made still applies.
  return Signal::defer([this, byQuery = byQuery_, endpoint] {
    if (*byQuery && (*byQuery)->path == endpoint->path()) {
      // The answer for the path is registered anew on each subscription. With the key "after", for
      // example, a first-page request gets withoutKey, and the next page, whose query has "after",
      // gets withKey from the same path.
      const bool hasKey = endpoint->parameters().contains((*byQuery)->key);
      // Routing is the recorder's own state, safe to change while it answers.
      const_cast<SocialTestProvider*>(this)->answer(endpoint->HTTPMethod(), endpoint->path(),
                                                    hasKey ? (*byQuery)->withKey : (*byQuery)->withoutKey);
    }
    return RecordingProvider::request(endpoint);
  });
}

// Only one rule is held, so a second call replaces the first. The rule matches on the path alone,
// and the answer is then registered under the method of the request that arrives.
void SocialTestProvider::answerByQuery(const QString& path, const QString& key, ProviderAnswer withKey,
                                       ProviderAnswer withoutKey) {
  *byQuery_ = ByQuery{path, key, std::move(withKey), std::move(withoutKey)};
}

SocialModelTest::SocialModelTest() {
  // Main queue and background share one clock, so draining it finishes the work of both.
  SBModelSchedulers::replace(clock, clock);
  SBModelFactory::installForSessionModels();
  settings = std::make_unique<SBSettings>(platform::foundation::UserDefaults::standard());
  secureCache = std::make_unique<SBCache>(false);
  cache = SBSessionCache::create(clock);
  // The environment takes bare pointers to the settings and the secure cache. The fixture owns
  // both and declares them before the session, so they are destroyed after it.
  SBSession::Environment environment{settings.get(), secureCache.get(),
                                     std::make_shared<platform::security::KeychainStore>(QXKUser::defaultKeychain()),
                                     clock, QStringList()};
  // The builder reads the cache, provider and settings from the fixture, so they have to exist
  // before the session starts. Its parameter hides the member of the same name, which is assigned
  // only once start returns.
  session = SBSession::start(environment, [this](const std::shared_ptr<SBSession>& session) {
    auto registry = std::make_shared<SBRegistry>();
    registry->setSession(session);
    registry->setSessionCache(cache);
    registry->setProvider(provider);
    registry->setSettings(settings.get());
    registry->setSonbrixManager(std::make_shared<SBSonbrixManager>(
        provider, nullptr, session, cache, std::make_shared<SBRequestBuilder>(), *settings,
        QStringLiteral("vocalyne-app"), SBSonbrixManager::Schedulers{clock, clock}));
    return registry;
  });
  run();
  // Forgets whatever start-up requested, so that a test counts only its own requests.
  provider->clearRequests();
  sessionModel = SBSessionModel::create(session->registry());
}

void SocialModelTest::signIn(const QString& userId) {
  const QJsonObject answer{{"accessToken", "token-" + userId},
                           {"profile", QJsonObject{{"profileID", userId}, {"username", userId}}}};
  // The answer has to be in place before record() below, which runs the login to its end. For the
  // user "me" it carries the token "token-me" and the username "me".
  provider->answer("POST", pathOf(SBRequestBuilder().buildUserLogin("a@example.com", "secret")),
                   ProviderAnswer::json(QJsonDocument(answer).toJson()));
  const auto signedIn = record(session->loginWithEmail("a@example.com", "secret"));
  // A failure here leaves only this helper. The calling test goes on unless it checks for fatal
  // failures itself.
  ASSERT_TRUE(signedIn.completed());
  provider->clearRequests();
}

SocialModelTest::~SocialModelTest() {
  sessionModel.reset();
  session.reset();
  // Runs what the teardown queued before the shared schedulers let go of this clock.
  run();
  SBModelSchedulers::replace(nullptr, nullptr);
}

void SocialModelTest::run() {
  // Work on one scheduler may queue more on the other, so both are drained in turn until neither
  // has anything pending. Work that keeps rescheduling itself would never let this loop end.
  while (clock->pendingCount() > 0 || transport->pendingCount() > 0) {
    transport->runAll();
    clock->runAll();
  }
}

reactivetest::EventRecorder SocialModelTest::record(const Signal& signal) {
  reactivetest::EventRecorder recorder;
  recorder.record(signal);
  run();
  return recorder;
}

QString SocialModelTest::pathOf(const std::shared_ptr<SBSonbrixRequest>& request) { return request->path(); }

QByteArray SocialModelTest::postsPage(const QStringList& ids, const QString& afterJson) {
  QJsonArray posts;
  for (const QString& id : ids) posts.append(QJsonObject{{"videoID", id}, {"profileID", "owner-" + id}});
  QJsonObject page{{"data", posts}};
  // The cursor text is sent as a number, so "20" becomes 20, and text that is not a number becomes
  // 0. An empty text leaves out the whole pagination object, not just the cursor.
  if (!afterJson.isEmpty()) {
    page.insert("pagination", QJsonObject{{"cursors", QJsonObject{{"after", afterJson.toLongLong()}}}});
  }
  return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

std::shared_ptr<SBMediaPost> SocialModelTest::post(const QString& id, const QString& ownerId) {
  auto record = std::make_shared<SBMediaPost>();
  record->id = id;
  record->profileID = ownerId;
  return record;
}

}  // namespace sonbrixtest
