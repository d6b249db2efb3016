/*
 * Adds Vine's headers to a copy of each endpoint as its request starts and guards the session key
 * with a mutex, so the key can be changed while requests are being started.
 */
#include "SonbrixKit/vine/SBVineProvider.h"

using platform::reactive::Signal;

Signal SBVineProvider::request(std::shared_ptr<const SBEndpoint> endpoint) const {
  return Signal::defer([token = token_, context = context(), endpoint] {
    // The caller's endpoint stays as it was, so subscribing again starts from it with the key
    // current then.
    std::shared_ptr<SBEndpoint> record = endpoint->copy();
    record->setHeader(QStringLiteral("X-Vine-Client"), clientName);
    // The lock covers only the copying of the key, not the request.
    const QString key = [&] {
      const std::lock_guard lock(token->mutex);
      return token->value;
    }();
    if (!key.isEmpty()) record->setHeader(QStringLiteral("vine-session-id"), key);
    record->setHeader(QStringLiteral("Accept-Language"),
                      QStringLiteral("en;q=1, fr;q=0.9, de;q=0.8, ja;q=0.7, nl;q=0.6, it;q=0.5"));
    record->setHeader(QStringLiteral("User-Agent"), userAgent);
    return perform(context, record, std::nullopt);
  });
}

QString SBVineProvider::accessToken() const {
  const std::lock_guard lock(token_->mutex);
  return token_->value;
}

void SBVineProvider::setAccessToken(const QString& token) {
  const std::lock_guard lock(token_->mutex);
  token_->value = token;
}
