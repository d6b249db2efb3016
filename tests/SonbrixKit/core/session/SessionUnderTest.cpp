/*
 * Builds, restarts and ends the session that the tests run on. Settings, cache, registry and
 * session are made anew at each start, while clock, provider and log last as long as the fixture.
 * A restart therefore keeps the canned answers and recorded requests, but gets its user and token
 * only from storage. Signals and managers share the one virtual clock, so tests decide when
 * scheduled work happens.
 */
#include "tests/SonbrixKit/core/session/SessionUnderTest.h"

#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/net/SBOAuthConfiguration.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "platform/foundation/UserDefaults.h"

namespace sonbrixtest {

SessionTest::SessionTest() {
  // Set before the start, so that lines logged while the session starts are recorded too.
  SBLogger::sharedInstance().setDelegate(log);
  start();
}

SessionTest::~SessionTest() {
  // The session was given plain pointers to the settings and the cache, so it is let go while both
  // still exist and its last lines can still be logged.
  session.reset();
  SBLogger::sharedInstance().setDelegate(nullptr);
}

void SessionTest::start(const QString& pushEndpoint) {
  // This assignment and the cache's below destroy the previous objects, so an earlier session must
  // already be gone; restart sees to that.
  settings = std::make_unique<SBSettings>(platform::foundation::UserDefaults::standard());
  settings->setSonbrixAppSchema("vocalynesb");
  settings->setPushToken(pushEndpoint);
  cache = std::make_unique<SBCache>(false);
  SBSession::Environment environment{settings.get(), cache.get(),
                                     std::make_shared<platform::security::KeychainStore>(QXKUser::defaultKeychain()),
                                     clock, QStringList{"www.sonbrix.example"}};
  // The parameter hides the member of the same name, which is assigned only when start returns;
  // the registry has to be built from the parameter.
  session = SBSession::start(environment, [this](const std::shared_ptr<SBSession>& session) {
    auto registry = std::make_shared<SBRegistry>();
    registry->setSession(session);
    registry->setSessionCache(SBSessionCache::create(clock));
    registry->setConfiguration(std::make_shared<SBOAuthConfiguration>("client-token", QString()));
    registry->setProvider(provider);
    registry->setSettings(settings.get());
    registry->setSonbrixManager(std::make_shared<SBSonbrixManager>(
        provider, nullptr, session, registry->sessionCache(), std::make_shared<SBRequestBuilder>(), *settings,
        QString(), SBSonbrixManager::Schedulers{clock, clock}));
    return registry;
  });
  clock->runAll();
}

void SessionTest::restart(const QString& pushEndpoint) {
  session.reset();
  home.simulateRestart();
  start(pushEndpoint);
}

void SessionTest::signIn() {
  provider->answer("POST", "auth/login", ProviderAnswer::json(signInAnswer.toUtf8()));
  const auto signedIn = run(session->loginWithEmail("anna@example.com", "pa55-word"));
  // A failed assertion returns from this helper only; the calling test goes on and fails at its
  // own checks.
  ASSERT_TRUE(signedIn.completed()) << signedIn.error()->description().toStdString();
}

reactivetest::EventRecorder SessionTest::run(const platform::reactive::Signal& signal) {
  reactivetest::EventRecorder recorder;
  recorder.record(signal);
  clock->runAll();
  return recorder;
}

QStringList SessionTest::requestLines() const {
  QStringList lines;
  for (const auto& request : provider->requests()) lines << request.method + " " + request.path;
  return lines;
}

}  // namespace sonbrixtest
