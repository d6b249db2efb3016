/*
 * Keeps the Vine sign-in and runs what depends on it. The user, the stored credentials and the
 * provider's key change together: a sign-in sets all three and a sign-out clears them, in memory
 * and in the cache, and a new session restores them from there. Posting first checks the session
 * with Vine, then uploads, and offers one new sign-in if Vine reports the session expired.
 * Asynchronous steps hold the session weakly, so it must be owned by a std::shared_ptr.
 */
#include "SonbrixKit/vine/SBVineSession.h"

#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/share/SBAuthenticated.h"
#include "SonbrixKit/vine/Logging.h"
#include "platform/foundation/ApplicationTeardown.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/reactive/Scheduler.h"

#include <QDateTime>
#include <QTimeZone>

#include <mutex>
#include <optional>

using platform::reactive::Signal;

namespace {

// Guards shared, which is read and created by sharedInstance() and reset at application teardown.
std::mutex sharedMutex;
// Empty until the hosts are read; then the session, or null when Vine is not configured.
std::optional<std::shared_ptr<SBVineSession>> shared;
// Ended with the application rather than after it: its client's network objects are
// freed only while the application exists.
const bool sharedSessionEndsWithTheApplication = platform::foundation::ApplicationTeardown::add([] {
  const std::lock_guard lock(sharedMutex);
  shared.reset();
});

// Seconds since 2001-01-01 00:00:00 UTC.
double secondsSinceReferenceDate() {
  static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
  // Milliseconds divided by 1000 keep the fraction: 1500 ms after the reference gives 1.5.
  return static_cast<double>(reference.msecsTo(QDateTime::currentDateTimeUtc())) / 1000;
}

// Vine's own reason wins; the general text stands in when the answer has none or could not be read
// as a user.
platform::foundation::Error refusedSignIn(const SBVineUser& user) {
  const QString reason = user.error.isEmpty() ? QStringLiteral("Vine did not sign you in") : user.error;
  return SBErrorDomain::root().message(QStringLiteral("Vine"), reason);
}

}  // namespace

SBVineHosts SBVineHosts::load() {
  const auto configuration = SBServiceConfiguration::load(platform::foundation::UserDefaults::standard());
  return {QUrl(configuration.vineAPIBaseURL), QUrl(configuration.vineMediaBaseURL), configuration.vineWebHost};
}

// Looks at the error stored as the cause, not at the outer error's own code. Returns 0 when there
// is no such cause, so 0 cannot tell one failure from another.
int SBVineSession::vineErrorCode(const platform::foundation::Error& error) {
  const QVariant cause = error.userInfo.value(SBErrorDomain::causeKey);
  if (!cause.canConvert<platform::foundation::Error>()) return 0;
  return cause.value<platform::foundation::Error>().code;
}

std::shared_ptr<SBVineSession> SBVineSession::sharedInstance() {
  const std::lock_guard lock(sharedMutex);
  if (!shared) {
    const SBVineHosts hosts = SBVineHosts::load();
    // Without hosts this stores a null pointer in the optional, which then counts as filled: later
    // calls return null without reading the hosts again.
    shared = hosts.isConfigured() ? create(hosts, SBCache::sharedInstance()) : nullptr;
  }
  return *shared;
}

std::shared_ptr<SBVineSession> SBVineSession::create(const SBVineHosts& hosts, SBCache& cache) {
  // One client serves both the provider's API requests and the manager's uploads, which bring
  // their own absolute URL.
  auto client = std::make_shared<SBHTTPClient>(hosts.api);
  auto provider = std::make_shared<SBVineProvider>(hosts.api.toString(), client);
  auto manager = std::make_shared<SBVineManager>(provider, client, hosts.media);
  return std::make_shared<SBVineSession>(manager, hosts.web, cache);
}

SBVineSession::SBVineSession(std::shared_ptr<SBVineManager> manager, QString webHost, SBCache& cache)
    : manager_(std::move(manager)), webHost_(std::move(webHost)), cache_(cache) {
  credentials_ = cache_.fetchModelForKey<SBVineSessionCrendential>(credentialKey);
  // The user is looked up only when credentials exist, because either record alone does not count
  // as a sign-in.
  user_ = credentials_ ? cache_.fetchModelForKey<SBVineUser>(userKey) : nullptr;
  if (!user_ || !user_->isSignedIn()) {
    // Half a sign-in is none: nothing may stay behind of it.
    user_.reset();
    credentials_.reset();
    cache_.clearCacheForKey(userKey);
    cache_.clearCacheForKey(credentialKey);
    return;
  }
  // Requests through the provider carry the restored key from here on, without a new sign-in.
  manager_->provider()->setAccessToken(user_->key);
}

Signal SBVineSession::loginWithUserName(const QString& userName, const QString& password) {
  std::weak_ptr<SBVineSession> weak = weak_from_this();
  // The answer is moved to the main thread before the session's state changes. If the session is
  // gone by then, the user is still sent on but nothing is stored.
  return manager_->loginWithUserName(userName, password)
      .deliverOn(platform::reactive::Scheduler::main())
      .flattenMap([weak, userName](const QVariant& value) {
        const auto user = value.value<std::shared_ptr<SBVineUser>>();
        if (!user || !user->isSignedIn()) return Signal::error(refusedSignIn(user ? *user : SBVineUser()));
        if (const auto self = weak.lock()) self->signedIn(user, userName);
        return Signal::value(value);
      });
}

// Writes both records, since the constructor accepts only the pair: if the app ended between the
// two writes, a first sign-in would leave a user without credentials, and the next start would
// clear it. The name kept is the one typed, not the one Vine answered with.
void SBVineSession::signedIn(const std::shared_ptr<SBVineUser>& user, const QString& userName) {
  user_ = user;
  manager_->provider()->setAccessToken(user->key);
  cache_.cache(user_, userKey);
  credentials_ =
      std::make_shared<SBVineSessionCrendential>(SBVineSessionCrendential{secondsSinceReferenceDate(), userName});
  cache_.cache(credentials_, credentialKey);
}

Signal SBVineSession::authenticateUser(const std::shared_ptr<platform::ui::ViewController>&) {
  std::weak_ptr<SBVineSession> weak = weak_from_this();
  // Deferred so that the sign-in state is read on subscription, not when the signal is made.
  return Signal::defer([weak] {
    const auto self = weak.lock();
    if (!self) return Signal::error(SBSessionError::noActiveSession());
    const auto authenticated = [](const std::shared_ptr<const SBVineUser>& user) {
      return QVariant::fromValue(SBAuthenticated::authenticatedWithId(QString::number(user->userId), "VineV2"));
    };
    if (self->user_) return Signal::value(authenticated(self->user_));
    // With nothing to show a sign-in screen, the request ends as if the user had cancelled.
    if (!self->signInPresenter_) return Signal::error(SBSessionError::userCanceledAction());
    // The first value only tells that signing in is done; the account is read from the session
    // again, and an empty value is sent if it is gone by then.
    return self->signInPresenter_->presentSignIn().take(1).map([weak, authenticated](const QVariant&) {
      const auto session = weak.lock();
      return session && session->user_ ? authenticated(session->user_) : QVariant();
    });
  });
}

std::optional<SBSocialNetworkUser> SBVineSession::socialNetworkUser() const {
  if (!user_) return std::nullopt;
  // The profile path is built from the numeric id: user 42 gets "/u/42" on the web host.
  return SBSocialNetworkUser::onWebHost(2, user_->username, webHost_, QStringLiteral("/u/%1").arg(user_->userId),
                                        QUrl(user_->avatarUrl));
}

void SBVineSession::logout() {
  // Sent first, so a running postVideoURL ends before the user and the key are cleared.
  signedOut_.sendNext({});
  if (user_) {
    // Must come before user_ is reset, as the request takes its key from that user. The local
    // sign-out neither waits for the answer nor depends on it: a failure is only logged.
    manager_->deleteAuthentication(user_).subscribe(
        {{},
         [](const platform::foundation::Error& error) {
           qCWarning(lcSonbrixVine) << "Failed to log vine user out:" << error.description();
         },
         [] { qCInfo(lcSonbrixVine) << "Sucessfully logged vine user out"; }});
  }
  manager_->provider()->setAccessToken({});
  cache_.clearCacheForKey(userKey);
  cache_.clearCacheForKey(credentialKey);
  user_.reset();
  credentials_.reset();
}

// Passes the user current at the call, so a try after a new sign-in uploads with the new key.
Signal SBVineSession::post(const QUrl& video, const QUrl& thumbnail, const QString& description,
                           const SBVineChannel& channel, std::function<void(double)> progress) const {
  return manager_->postVideoURL(video, thumbnail, description, channel, std::move(progress), user_);
}

Signal SBVineSession::postVideoURL(const QUrl& video, const QUrl& thumbnail, const QString& description,
                                   const SBVineChannel& channel, std::function<void(double)> progress) {
  if (!user_) return Signal::error(SBSessionError::noActiveSession());
  std::weak_ptr<SBVineSession> weak = weak_from_this();
  const auto again = [weak, video, thumbnail, description, channel,
                      progress](const platform::foundation::Error& error) {
    const auto self = weak.lock();
    // Other failures pass through unchanged, as does an expired session when there is no way to
    // present a sign-in.
    if (!self || vineErrorCode(error) != expiredSessionCode || !self->signInPresenter_) return Signal::error(error);
    // Vine ended the session: the user signs in again (the password is never kept), then one more try.
    return self->signInPresenter_->presentSignIn().take(1).flattenMap(
        [weak, video, thumbnail, description, channel, progress](const QVariant&) {
          // The second try goes straight to post() without another check, and its upload progress
          // starts from 0 again.
          const auto session = weak.lock();
          if (!session || !session->user_) return Signal::error(SBSessionError::noActiveSession());
          return session->post(video, thumbnail, description, channel, progress);
        });
  };
  // The check's values are dropped and the post is started only when the check completes; an error
  // from the check skips the uploads.
  const Signal first = manager_->validateSession().ignoreValues().concat(
      Signal::defer([weak, video, thumbnail, description, channel, progress] {
        const auto self = weak.lock();
        return self ? self->post(video, thumbnail, description, channel, progress)
                    : Signal::error(SBSessionError::noActiveSession());
      }));
  // Covers errors from the check and from the post alike. Errors from the second try are not
  // caught again, which limits it to one. Signing out completes the whole signal, including a
  // sign-in being waited for.
  return first.catchError(again).takeUntil(signedOut_.signal());
}
