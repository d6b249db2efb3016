/*
 * Signs a user in to Instagram and answers with that user's identity. authenticateUser asks
 * getUser, which asks fetchAccessToken, which takes the stored token or opens the web sign-in and
 * stores what it yields. Failures travel back up the same chain: a bad request becomes an
 * access-token error, and that error makes authenticateUser sign out and try again. The signals
 * capture the client weakly, so a pending sign-in does not prolong its life.
 */
#include "SonbrixKit/instagram/SBInstagram.h"

#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/core/net/SBDataMapper.h"
#include "SonbrixKit/instagram/Logging.h"
#include "SonbrixKit/share/SBAuthenticated.h"
#include "platform/foundation/ApplicationTeardown.h"

#include <QUrlQuery>

#include <mutex>

using platform::reactive::Signal;

namespace {

std::mutex sharedMutex;
std::shared_ptr<SBInstagram> shared;
// Ended with the application rather than after it: its client's network objects are
// freed only while the application exists.
const bool sharedClientEndsWithTheApplication = platform::foundation::ApplicationTeardown::add([] {
  const std::lock_guard lock(sharedMutex);
  shared.reset();
});

// The domain is compared too, because an error code has meaning only within its domain.
bool isBadRequest(const platform::foundation::Error& error) {
  return error.domain == SBError::shared().domain() && error.code == SBError::badRequestCode;
}

}  // namespace

bool SBInstagram::isAccessTokenError(const platform::foundation::Error& error) {
  return error.domain == SBSessionError::shared().domain() && error.code == SBSessionError::accessTokenCode;
}

std::shared_ptr<SBInstagram> SBInstagram::withConfiguration(const SBInstagramConfiguration& configuration) {
  const std::lock_guard lock(sharedMutex);
  // The test and the creation share one lock, so two simultaneous first calls cannot make two
  // clients.
  if (!shared) shared = std::make_shared<SBInstagram>(configuration, SBCache::sharedInstance());
  return shared;
}

std::shared_ptr<SBInstagram> SBInstagram::sharedInstance() {
  const std::lock_guard lock(sharedMutex);
  if (!shared) qCWarning(lcSonbrixInstagram) << "Call withClientId: redirectURI first!";
  return shared;
}

// configuration_ is declared before httpClient_ in the class, so it is filled by the time its base
// address is read. A user cached earlier is restored here, so currentUser_ can be set before any
// sign-in.
SBInstagram::SBInstagram(SBInstagramConfiguration configuration, SBCache& cache)
    : configuration_(std::move(configuration)),
      cache_(cache),
      httpClient_(std::make_shared<SBHTTPClient>(configuration_.apiBaseURL)),
      currentUser_(SBInstagramUser::unarchive(cache_.fetchInsecureModelForKey(userKey).toByteArray())) {}

bool SBInstagram::sessionIsOpen() const { return cache_.fetchDataForKey(tokenKey).has_value(); }

// Both halves have to go: with the user left, authenticateUser would answer from memory; with the
// token left, the next sign-in would reuse it.
void SBInstagram::logout() {
  setCurrentUser(nullptr);
  cache_.clearCacheForKey(tokenKey);
}

void SBInstagram::setCurrentUser(std::shared_ptr<SBInstagramUser> user) {
  currentUser_ = std::move(user);
  cache_.cacheInsecure(currentUser_ ? QVariant(currentUser_->archivedData()) : QVariant(), userKey);
}

std::optional<SBSocialNetworkUser> SBInstagram::socialNetworkUser() const {
  if (!currentUser_) return std::nullopt;
  return SBSocialNetworkUser::onWebHost(3, currentUser_->username, configuration_.webHost,
                                        QStringLiteral("/%1/").arg(currentUser_->username),
                                        QUrl(currentUser_->profilePictureUrl));
}

Signal SBInstagram::storedAccessToken() const {
  const auto stored = cache_.fetchDataForKey(tokenKey);
  // An empty token counts as missing, which sends fetchAccessToken on to the web sign-in.
  if (!stored || stored->isEmpty()) return Signal::error(SBSessionError::accessTokenError());
  return Signal::value(QString::fromUtf8(*stored));
}

Signal SBInstagram::fetchAccessToken(const QStringList& scopes) {
  std::weak_ptr<SBInstagram> weak = weak_from_this();
  // Deferred so that each subscription reads the store anew; the second attempt in
  // authenticateUser depends on this.
  return Signal::defer([weak, scopes] {
    const auto self = weak.lock();
    if (!self) return Signal::error(SBSessionError::noActiveSession());
    return self->storedAccessToken().catchError([weak, scopes](const platform::foundation::Error& error) {
      const auto self = weak.lock();
      if (!self || !SBInstagram::isAccessTokenError(error)) return Signal::error(error);
      // Without a sign-in screen nobody can be asked, so this ends like a sign-in the user
      // cancelled.
      if (!self->webSignIn_) return Signal::error(SBSessionError::userCanceledAction());
      auto model = std::make_shared<SBInstagramModel>(
          self->configuration_.clientId, self->configuration_.redirectURI,
          QUrl(QStringLiteral("https://%1/oauth/authorize/").arg(self->configuration_.webHost)));
      // The callback shares ownership of the model, which therefore outlives this function and
      // still holds the answer when the screen closes.
      const Signal shown = self->webSignIn_->present(
          model->accessTokenUrlWithScope(scopes),
          [model](const QUrl& address) { return model->didExtractAccessTokenOrError(address); });
      // The answer is read once the screen's signal has completed. If the user closes the screen,
      // that signal fails instead, this part does not run and the cancel error goes to the caller.
      return shown.ignoreValues().concat(Signal::defer([weak, model] {
        if (model->error()) return Signal::error(*model->error());
        if (model->clientAccessToken().isEmpty()) return Signal::error(SBSessionError::userCanceledAction());
        if (const auto client = weak.lock()) client->cache_.cacheData(model->clientAccessToken().toUtf8(), tokenKey);
        return Signal::value(model->clientAccessToken());
      }));
    });
  });
}

Signal SBInstagram::getUser(const QString& userId) {
  std::weak_ptr<SBInstagram> weak = weak_from_this();
  return fetchAccessToken({QStringLiteral("likes"), QStringLiteral("relationships")})
      .flattenMap([weak, userId](const QVariant& token) {
        const auto self = weak.lock();
        if (!self) return Signal::error(SBSessionError::noActiveSession());
        QUrl url = self->configuration_.apiBaseURL;
        // The id is encoded before it joins the path: "self" on a base ending in "/v1" gives
        // "/v1/users/self", while a "/" inside an id becomes "%2F" and adds no path segment.
        url.setPath(url.path() + QStringLiteral("/users/") + QString::fromLatin1(QUrl::toPercentEncoding(userId)),
                    QUrl::StrictMode);
        QUrlQuery query;
        // QUrlQuery leaves a "+" as it is, and servers commonly read that as a space; encoding
        // first turns it into "%2B".
        query.addQueryItem(QStringLiteral("access_token"),
                           QString::fromLatin1(QUrl::toPercentEncoding(token.toString())));
        url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
        return self->httpClient_->performRequest(platform::net::URLRequest(url))
            .catchError([](const platform::foundation::Error& error) {
              // This translation lets authenticateUser recognise a refused token and start over;
              // other errors pass through unchanged.
              return Signal::error(isBadRequest(error) ? SBSessionError::accessTokenError(error) : error);
            })
            .flattenMap([](const QVariant& body) {
              return SBDataMapper::signalModel<SBInstagramUser>(body.toMap().value(QStringLiteral("data")));
            });
      });
}

Signal SBInstagram::authenticateUser(const std::shared_ptr<platform::ui::ViewController>&) {
  std::weak_ptr<SBInstagram> weak = weak_from_this();
  const auto authenticated = [](const std::shared_ptr<const SBInstagramUser>& user) {
    return QVariant::fromValue(SBAuthenticated::authenticatedWithId(user->id, QStringLiteral("instagram")));
  };
  return Signal::defer([weak, authenticated] {
    const auto self = weak.lock();
    if (!self) return Signal::error(SBSessionError::noActiveSession());
    // A remembered user is answered at once, without a request or a look at the token.
    if (self->currentUser_) return Signal::value(authenticated(self->currentUser_));
    const Signal user = self->getUser(QStringLiteral("self"));
    return user
        .catchError([weak, user](const platform::foundation::Error& error) {
          const auto client = weak.lock();
          if (!client || !SBInstagram::isAccessTokenError(error)) return Signal::error(error);
          // A stale token: sign out and sign in afresh, once.
          client->logout();
          // The same signal is subscribed again; with the token gone, it now goes through the web
          // sign-in. Its errors arrive outside this catchError, so a second failure reaches the
          // caller.
          return user;
        })
        .flattenMap([weak, authenticated](const QVariant& value) {
          const auto signedIn = value.value<std::shared_ptr<SBInstagramUser>>();
          const auto client = weak.lock();
          // A value of another type converts to a null pointer and ends as an access-token error,
          // so no null user is saved as signed in.
          if (!signedIn || !client) return Signal::error(SBSessionError::accessTokenError());
          client->setCurrentUser(signedIn);
          return Signal::value(authenticated(signedIn));
        });
  });
}
