/*
 * Starts the one shared session and holds its signed-in state: the user in an observable property,
 * the token behind its own mutex. A choice of environment leads through configure and
 * withConfiguration to start, which builds the registry, restores the stored user and token and
 * registers the session for expiry. Later changes go through applyUser and applyAccessToken, which
 * also clear the session cache, store the user and hand the token to the parts that send requests.
 * The login checks and the signals derived from the user read that same state.
 */
#include "SonbrixKit/core/session/SBSession.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/api/SBUploadManager.h"
#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/net/SBOAuthConfiguration.h"
#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/core/net/SBSonbrixProvider.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBAccessToken.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "platform/foundation/ApplicationTeardown.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/KeychainStore.h"

#include <QCryptographicHash>
#include <QRegularExpression>

using platform::reactive::Signal;

namespace {

enum class ServiceEnvironment { production, staging, test, local };

// Guards sharedSession, and is held for the whole start in withConfiguration. It is not recursive,
// so nothing that runs during that start may ask for the shared session on the same thread.
std::mutex sharedMutex;
std::shared_ptr<SBSession> sharedSession;
// Ended with the application rather than after it: its network objects are freed
// only while the application exists.
const bool sharedSessionEndsWithTheApplication =
    platform::foundation::ApplicationTeardown::add(&SBSession::resetSharedInstance);

QString baseURLOf(const SBServiceConfiguration& service, ServiceEnvironment environment) {
  switch (environment) {
    case ServiceEnvironment::production:
      return service.apiBaseURL;
    case ServiceEnvironment::staging:
      return service.stagingAPIBaseURL;
    case ServiceEnvironment::test:
      return service.testAPIBaseURL;
    case ServiceEnvironment::local:
      return service.localAPIBaseURL;
  }
  return {};
}

// Makes the shared session unless there is one already, in which case neither the keychain service
// nor analytics is touched again. Staging, test and local all count as staging for the secure
// cache and differ only in their base URL.
std::shared_ptr<SBSession> configure(ServiceEnvironment environment, const QString& consumerKey,
                                     const QString& consumerSecret) {
  if (auto existing = SBSession::sharedInstance()) return existing;
  // The keychain service is chosen before anything reads the secure cache.
  SBCache::sharedInstanceIsStaging(environment != ServiceEnvironment::production);
  SBSession::setupAnalytics(consumerKey, {});
  const auto service = SBServiceConfiguration::load(platform::foundation::UserDefaults::standard());
  return SBSession::withConfiguration(std::make_shared<SBOAuthConfiguration>(consumerKey, consumerSecret),
                                      baseURLOf(service, environment));
}

// Null when the variant holds no user, so callers test the pointer before they use it.
std::shared_ptr<QXKUser> userOf(const QVariant& value) { return value.value<std::shared_ptr<QXKUser>>(); }

}  // namespace

std::shared_ptr<SBSession> SBSession::withToken(const QString& clientToken) { return withConsumerKey(clientToken, {}); }

std::shared_ptr<SBSession> SBSession::withTokenForStaging(const QString& clientToken) {
  return withStagingConsumerKey(clientToken, {});
}

std::shared_ptr<SBSession> SBSession::withConsumerKey(const QString& consumerKey, const QString& consumerSecret) {
  return configure(ServiceEnvironment::production, consumerKey, consumerSecret);
}

std::shared_ptr<SBSession> SBSession::withStagingConsumerKey(const QString& consumerKey,
                                                             const QString& consumerSecret) {
  return configure(ServiceEnvironment::staging, consumerKey, consumerSecret);
}

std::shared_ptr<SBSession> SBSession::withTestConsumerKey(const QString& consumerKey, const QString& consumerSecret) {
  return configure(ServiceEnvironment::test, consumerKey, consumerSecret);
}

std::shared_ptr<SBSession> SBSession::withLocalConsumerKey(const QString& consumerKey, const QString& consumerSecret) {
  return configure(ServiceEnvironment::local, consumerKey, consumerSecret);
}

// Looks for a session again under the lock, because configure released it after its own check and
// another caller may have come first. Called directly, this leaves the choice of keychain service
// and the analytics set-up to the caller.
std::shared_ptr<SBSession> SBSession::withConfiguration(std::shared_ptr<SBOAuthConfiguration> configuration,
                                                        const QString& baseURL) {
  std::lock_guard lock(sharedMutex);
  if (sharedSession) return sharedSession;
  const auto service = SBServiceConfiguration::load(platform::foundation::UserDefaults::standard());
  Environment environment{&SBSettings::sharedInstance(), &SBCache::sharedInstance(),
                          std::make_shared<platform::security::KeychainStore>(QXKUser::defaultKeychain()),
                          platform::reactive::Scheduler::main(), service.webHosts()};
  // The builder may refer to the local variables because start runs it before returning.
  sharedSession = start(std::move(environment), [&](const std::shared_ptr<SBSession>& session) {
    return SBRegistry::defaultRegistryWithSession(session, configuration, baseURL, service, &SBCache::sharedInstance());
  });
  return sharedSession;
}

std::shared_ptr<SBSession> SBSession::sharedInstance() {
  std::lock_guard lock(sharedMutex);
  return sharedSession;
}

void SBSession::resetSharedInstance() {
  std::lock_guard lock(sharedMutex);
  sharedSession.reset();
}

void SBSession::setupAnalytics(const QString&, const QString&) { QXAAnalytics::configureHostTrack(); }

QString SBSession::createSHA256(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

SBSession::SBSession(Environment environment) : environment_(std::move(environment)) {}

SBSession::~SBSession() { synchronisation_.dispose(); }

// A factory rather than a public constructor: weak_from_this, which setUser and setAccessToken
// rely on, works only once a shared_ptr owns the session. The registry must be in place before
// restore, since applyUser and applyAccessToken both dereference it.
std::shared_ptr<SBSession> SBSession::start(Environment environment, const RegistryBuilder& buildRegistry) {
  std::shared_ptr<SBSession> session(new SBSession(std::move(environment)));
  session->registry_ = buildRegistry(session);
  session->restore();
  SBError::setSessionExpiry(session);
  return session;
}

// The settings are in place before the stored user is, so the user keeps the push
// endpoint the host reported and no stored endpoint is lost at start-up.
void SBSession::restore() {
  // Passed as stored, so what was just read is not written back unless the reported push endpoint
  // differs from the one in it.
  applyUser(QXKUser::restore(*environment_.cache, *environment_.keychain), true);
  applyAccessToken(SBAccessToken::fetchAccessToken(*environment_.cache));
  dataSync();
  // Comes after both the user and the token, because the id stays null until isLoggedIn finds the
  // two of them.
  QXAAnalytics::identify(userAnalyticsSonbrixID());
  SBLog("DEBUG", QStringLiteral("Session started for app"));
}

std::shared_ptr<QXKUser> SBSession::user() const { return userOf(user_.value()); }

QString SBSession::userId() const { return isLoggedIn() ? user()->userId : QString(); }

// Does nothing when nobody is signed in. The copy keeps its id, so applyUser leaves the session
// cache alone, and it goes in as stored because follow and unfollow were already given the cache
// and the keychain.
void SBSession::changeFollowing(const QString& profileId, bool following) {
  const auto current = isLoggedIn() ? this->user() : nullptr;
  if (!current) return;
  // A new record, so whoever shows the user's counts (the own profile page) sees it.
  auto user = std::make_shared<QXKUser>(*current);
  if (following) {
    user->follow(profileId, *environment_.cache, *environment_.keychain);
  } else {
    user->unfollow(profileId, *environment_.cache, *environment_.keychain);
  }
  applyUser(std::move(user), true);
}

// On the main scheduler the new user is in place when this returns; from another thread it follows
// later. The weak reference drops the change if the session has ended by then.
void SBSession::setUser(std::shared_ptr<QXKUser> user) {
  onMain([weak = weak_from_this(), user] {
    if (const auto self = weak.lock()) self->applyUser(user);
  });
}

void SBSession::applyUser(std::shared_ptr<QXKUser> user, bool stored) {
  const auto current = this->user();
  // An empty id never matches, so two users without ids count as different people. At start-up
  // there is no current user and at sign-out no new one, and both cases clear the cache as well.
  // Clearing comes before the assignment below, so observers of the new user do not meet answers
  // cached for the previous one.
  const bool sameUser = current && user && !current->userId.isEmpty() && current->userId == user->userId;
  if (!sameUser && registry_->sessionCache()) registry_->sessionCache()->clear();
  // A host that has not reported an endpoint yet leaves the user's own.
  const QString pushToken = settings().pushToken();
  // With "A" in the user and "B" in the settings, the user gets "B" and is saved even if it came
  // from storage. With nothing in the settings, "A" stays and a stored user is not written again.
  const bool endpointChanged = user && !pushToken.isEmpty() && user->pushToken != pushToken;
  if (endpointChanged) user->pushToken = pushToken;
  // Assigned after the endpoint is filled in, so observers receive the finished record.
  user_.setValue(QVariant::fromValue(user));
  if (user && (!stored || endpointChanged)) user->save(*environment_.cache, *environment_.keychain);
}

QString SBSession::accessToken() const {
  std::lock_guard lock(tokenMutex_);
  return accessToken_;
}

void SBSession::setAccessToken(const QString& token) {
  onMain([weak = weak_from_this(), token] {
    if (const auto self = weak.lock()) self->applyAccessToken(token);
  });
}

// The lock covers only the assignment and is released before the token is handed on, so a receiver
// may read accessToken again. Registry slots can be empty and are skipped. An empty token takes
// the same path at sign-out, which removes the old one from each receiver.
void SBSession::applyAccessToken(const QString& token) {
  {
    std::lock_guard lock(tokenMutex_);
    accessToken_ = token;
  }
  if (const auto& provider = registry_->provider()) provider->setAccessToken(token);
  if (const auto& manager = registry_->sonbrixManager(); manager && manager->uploadManager()) {
    manager->uploadManager()->setAccessToken(token);
  }
  if (const auto& configuration = registry_->configuration()) configuration->setToken(token);
}

// Runs at once when already on the main scheduler, so a caller there sees the effect of its change
// on the next line.
void SBSession::onMain(std::function<void()> change) {
  if (environment_.mainScheduler->isCurrent()) {
    change();
  } else {
    environment_.mainScheduler->schedule(std::move(change));
  }
}

// Both halves are needed: during a sign-in or sign-out one of them is briefly set without the
// other, and that counts as signed out.
bool SBSession::isLoggedIn() const {
  const auto user = this->user();
  return !accessToken().isEmpty() && user && !user->userId.isEmpty();
}

bool SBSession::userIsRegisterd() const { return isLoggedIn() && !user()->isAnonymous; }

bool SBSession::userIsLoggedInUser(const QString& profileId) const {
  return isLoggedIn() && user()->userId == profileId;
}

// Asks isLoggedIn as well as comparing ids, so the token has to be in place before the user is
// assigned; acceptAccount keeps that order.
Signal SBSession::userIsActiveUser(const QString& profileId) const {
  return userSignal().map([weak = weak_from_this(), profileId](const QVariant& value) {
    const auto self = weak.lock();
    const auto user = userOf(value);
    return QVariant(self && self->isLoggedIn() && user && user->userId == profileId ? 1 : 0);
  });
}

// Judges the user record alone and does not look at the token.
Signal SBSession::registerdUser() const {
  return userSignal().map([](const QVariant& value) {
    const auto user = userOf(value);
    return QVariant(user && user->isSonBrixUser());
  });
}

// Duplicates are dropped by id before the id becomes 1 or 0, so going straight from user 7 to user
// 9 still sends 1. Starting signed out, the first empty id is skipped, signing in as 7 sends 1,
// saving 7 again sends nothing and signing out sends 0.
Signal SBSession::userChanged() const {
  return userSignal()
      .map([](const QVariant& value) {
        const auto user = userOf(value);
        return QVariant(user ? user->userId : QString());
      })
      .distinctUntilChanged()
      .skip(1)
      .map([](const QVariant& id) { return QVariant(id.toString().isEmpty() ? 0 : 1); });
}

QString SBSession::userAnalyticsSonbrixID() const { return userId(); }

// Without an analytics facade the delegate is not kept for later, so analytics must be set up
// first.
void SBSession::setAnalyticsDelegate(std::weak_ptr<SBAnalyticsDelegate> delegate) {
  if (auto* facade = QXAAnalytics::sharedInstance()) facade->setDelegate(std::move(delegate));
}

bool SBSession::isValidEmail(const QString& text) {
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(QStringLiteral(R"(.+@([A-Za-z0-9-]+\.)+[A-Za-z]{2}[A-Za-z]*)")));
  return pattern.match(text).hasMatch();
}

bool SBSession::hasCurrentUser() const { return user() != nullptr; }

// Unlike applyAccessToken, the forwarding methods from here on do not test for the API manager, so
// the registry must have one.
Signal SBSession::deleteMediaPost(const QString& postId) const {
  return registry_->sonbrixManager()->postDelete(postId);
}

Signal SBSession::categories() const { return registry_->sonbrixManager()->channelsGet(); }

Signal SBSession::usersForMentionPrefix(const QString& prefix) const {
  return registry_->sonbrixManager()->usersForMentionPrefix(prefix).next();
}
