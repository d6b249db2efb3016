/*
 * Turns an endpoint into a signal that answers from the cache or else from an HTTP request. In
 * perform, cachedValue is asked first, then urlFor builds the address, send makes the request, the
 * endpoint's mapper converts the answer and store keeps it. This runs on subscription, from
 * captured values rather than the provider, so the signal can outlive the provider. The cache is
 * captured as a raw pointer and has to outlive the signals that use it.
 */
#include "SonbrixKit/core/SBProvider.h"

#include "SonbrixKit/core/SBDictionary.h"
#include "SonbrixKit/core/SBJSONSerialization.h"
#include "SonbrixKit/core/SBMapper.h"

using platform::reactive::Signal;

namespace {

// Has to pick the layer by the same test as store, or values would be looked up where they were
// not written. The lifetime is applied here, on reading, and only outside the in-memory layer.
QVariant cachedValue(SBRequestCache& cache, const SBCacheInformation& information) {
  return information.isInMemory()
             ? cache.fetchInMemoryForKey(information.cacheKey())
             : cache.fetchInsecureModelForKeyExpiresAfter(information.cacheKey(), information.cacheTime());
}

void store(SBRequestCache& cache, const SBCacheInformation& information, const QVariant& value) {
  if (information.isInMemory()) {
    cache.cacheInMemory(value, information.cacheKey());
  } else {
    cache.cacheInsecure(value, information.cacheKey());
  }
}

// Compares whole segments: "/v1/../me" is caught by its "..", while "/v1/a..b" passes.
bool hasDotSegment(const QUrl& url) {
  const QStringList segments = url.path(QUrl::FullyEncoded).split('/');
  return segments.contains(QStringLiteral(".")) || segments.contains(QStringLiteral(".."));
}

}  // namespace

SBProvider::SBProvider(QString baseURL, std::shared_ptr<SBHTTPClient> client, SBRequestCache* cache)
    : context_{std::move(baseURL), std::move(client), std::move(cache)} {}

Signal SBProvider::request(std::shared_ptr<const SBEndpoint> endpoint) const {
  return perform(context_, endpoint, endpoint->cacheInformation());
}

QUrl SBProvider::urlForRequest(const SBEndpoint& endpoint) const { return urlFor(context_.baseURL, endpoint, false); }

QUrl SBProvider::urlForRequestWithQuery(const SBEndpoint& endpoint) const {
  return urlFor(context_.baseURL, endpoint, true);
}

QUrl SBProvider::urlFor(const QString& baseURL, const SBEndpoint& endpoint, bool withQuery) {
  QUrl url(baseURL);
  const QString& path = endpoint.path();
  // Taken in encoded form so that escapes in the base path survive being set again. A base path
  // "/v1" with "posts" or "/posts" gives "/v1/posts"; an empty endpoint path leaves "/v1".
  const QString basePath = url.path(QUrl::FullyEncoded);
  if (path.startsWith('/')) {
    url.setPath(basePath + path, QUrl::TolerantMode);
  } else if (!path.isEmpty()) {
    url.setPath(basePath + '/' + path, QUrl::TolerantMode);
  }
  // Already escaped, so taken as it is.
  const QString query = withQuery ? SBDictionary::serializeParams(endpoint.parameters()) : QString();
  if (!query.isEmpty()) url.setQuery(query, QUrl::StrictMode);
  return url;
}

Signal SBProvider::perform(const Context& context, std::shared_ptr<const SBEndpoint> endpoint,
                           std::optional<SBCacheInformation> cacheInformation) {
  // Null when the endpoint has no cache information, so testing this pointer also guards each
  // dereference of cacheInformation below.
  SBRequestCache* const cache = cacheInformation ? context.cache : nullptr;
  // Deferred, so each subscription looks in the cache anew and can find what an earlier one
  // stored.
  return Signal::defer([baseURL = context.baseURL, client = context.client, endpoint, cacheInformation, cache] {
    if (cache) {
      const QVariant cached = cachedValue(*cache, *cacheInformation);
      if (cached.isValid()) return Signal::value(cached);
    }
    const QUrl url = urlFor(baseURL, *endpoint, true);
    // An escaped "." or ".." reads as a step up or aside once it reaches the server.
    if (hasDotSegment(url)) return Signal::error(SBError::shared().errorWithErrorCode(SBError::badRequestCode));
    Signal result = send(client, url, *endpoint);
    if (const auto& mapper = endpoint->mapper()) {
      result = result.flattenMap([mapper](const QVariant& json) { return mapper->map(json); });
    }
    if (!cache) return result;
    // Comes after the mapper, so the cache holds mapped values and a hit skips the mapping.
    return result.doNext(
        [cache, information = *cacheInformation](const QVariant& value) { store(*cache, information, value); });
  });
}

Signal SBProvider::send(const std::shared_ptr<SBHTTPClient>& client, const QUrl& url, const SBEndpoint& endpoint) {
  platform::net::URLRequest request(url);
  request.method = endpoint.HTTPMethod().toUtf8();
  for (auto it = endpoint.headers().begin(); it != endpoint.headers().end(); ++it) {
    request.headers.append({it.key().toUtf8(), it.value().toUtf8()});
  }
  // A JSON value takes precedence: when there is one, body() is not read.
  if (!endpoint.json()) {
    request.body = endpoint.body();
    return client->performRequest(request);
  }
  return SBJSONSerialization::serializeJSON(*endpoint.json()).flattenMap([client, request](const QVariant& data) {
    // The captured request is const inside the lambda, so the body goes into a copy.
    platform::net::URLRequest withBody = request;
    withBody.body = data.toByteArray();
    return client->performRequest(withBody);
  });
}
