/*
 * Turns a request record into a signal of its mapped result, from the cache or from the network.
 * When subscribed, the signal made by perform looks in the cache first; on a miss it builds the
 * URL, refuses dot segments and goes through send to the client. The mapping passed along maps the
 * parsed answer and stores it, which is what a later cachedResult finds. Records without cache
 * information skip both the lookup and the storing.
 */
#include "SonbrixKit/core/net/SBProvider.h"

#include "SonbrixKit/core/foundation/SBDictionary.h"
#include "SonbrixKit/core/net/SBJSONSerialization.h"
#include "SonbrixKit/core/net/SBMapper.h"

#include <QJsonDocument>

using platform::reactive::Signal;

namespace {

// A day-long entry lives in the settings file, which keeps text but no records: it
// holds the answer's JSON, mapped again when it is read. An entry that does not
// parse is a miss.
std::optional<Signal> cachedResult(SBRequestCache& cache, const SBCacheInformation& information,
                                   const std::shared_ptr<const SBMapper>& mapper) {
  // Memory holds the value already mapped, so the mapper does not run again. An invalid variant
  // counts as a miss.
  if (information.isInMemory()) {
    const QVariant value = cache.fetchInMemoryForKey(information.cacheKey());
    return value.isValid() ? std::optional(Signal::value(value)) : std::nullopt;
  }
  const QVariant text = cache.fetchInsecureModelForKeyExpiresAfter(information.cacheKey(), information.cacheTime());
  const QJsonDocument json = QJsonDocument::fromJson(text.toString().toUtf8());
  // The type is checked as well, because another type, such as bytes, could convert to text and
  // parse.
  if (text.typeId() != QMetaType::QString || json.isNull()) return std::nullopt;
  // The mapper runs here as part of the subscription, and its signal is the final result: if it
  // fails, no request follows.
  return mapper ? mapper->map(json.toVariant()) : Signal::value(json.toVariant());
}

void store(SBRequestCache& cache, const SBCacheInformation& information, const QVariant& json, const QVariant& value) {
  if (information.isInMemory()) {
    cache.cacheInMemory(value, information.cacheKey());
    return;
  }
  // Only lists and dictionaries make a document. An answer without a body gives a null one and
  // leaves no entry in the settings.
  const QJsonDocument document = QJsonDocument::fromVariant(json);
  if (!document.isNull())
    cache.cacheInsecure(QString::fromUtf8(document.toJson(QJsonDocument::Compact)), information.cacheKey());
}

// Compares whole segments: "/a/../b" is caught, "/a..b" is not. In the fully encoded form an
// escaped slash stays "%2F" and does not split a segment.
bool hasDotSegment(const QUrl& url) {
  const QStringList segments = url.path(QUrl::FullyEncoded).split('/');
  return segments.contains(QStringLiteral(".")) || segments.contains(QStringLiteral(".."));
}

}  // namespace

SBProvider::SBProvider(QString baseURL, std::shared_ptr<SBHTTPClient> client, SBRequestCache* cache)
    : context_{std::move(baseURL), std::move(client), std::move(cache)} {}

// `endpoint` must not be null: its cache information is read at once, before any subscription.
Signal SBProvider::request(std::shared_ptr<const SBEndpoint> endpoint) const {
  return perform(context_, endpoint, endpoint->cacheInformation());
}

QUrl SBProvider::urlForRequest(const SBEndpoint& endpoint) const { return urlFor(context_.baseURL, endpoint, false); }

QUrl SBProvider::urlForRequestWithQuery(const SBEndpoint& endpoint) const {
  return urlFor(context_.baseURL, endpoint, true);
}

// With a base path of "/v1", both "songs" and "/songs" give "/v1/songs", and an empty path leaves
// the base as it is. A base path that ends in a slash would yield a double one.
QUrl SBProvider::urlFor(const QString& baseURL, const SBEndpoint& endpoint, bool withQuery) {
  QUrl url(baseURL);
  const QString& path = endpoint.path();
  // Read in encoded form because setPath parses percent escapes again: "%2541" decoded to "%41"
  // would end up as "A".
  const QString basePath = url.path(QUrl::FullyEncoded);
  if (path.startsWith('/')) {
    url.setPath(basePath + path, QUrl::TolerantMode);
  } else if (!path.isEmpty()) {
    url.setPath(basePath + '/' + path, QUrl::TolerantMode);
  }
  // Already escaped, so taken as it is.
  const QString query = withQuery ? SBDictionary::serializeParams(endpoint.parameters()) : QString();
  // Replaces a query the base URL may have; with no parameters, that query stays.
  if (!query.isEmpty()) url.setQuery(query, QUrl::StrictMode);
  return url;
}

Signal SBProvider::perform(const Context& context, std::shared_ptr<const SBEndpoint> endpoint,
                           std::optional<SBCacheInformation> cacheInformation) {
  // A null cache turns off lookup and storing alike, so the cache information is only dereferenced
  // where it is set.
  SBRequestCache* const cache = cacheInformation ? context.cache : nullptr;
  // Takes copies of the context's parts, so the signal can outlive the provider. The cache is a
  // bare pointer and has to outlive the signal and its running requests.
  return Signal::defer([baseURL = context.baseURL, client = context.client, endpoint, cacheInformation, cache] {
    if (cache) {
      // A hit ends the work here: no URL is built and nothing is sent.
      if (std::optional<Signal> cached = cachedResult(*cache, *cacheInformation, endpoint->mapper())) return *cached;
    }
    const QUrl url = urlFor(baseURL, *endpoint, true);
    // An escaped "." or ".." reads as a step up or aside once it reaches the server.
    if (hasDotSegment(url)) return Signal::error(SBError::shared().errorWithErrorCode(SBError::badRequestCode));
    // Mapped, and stored, where the client parsed the answer: off the main thread.
    return send(client, url, *endpoint, [mapper = endpoint->mapper(), cache, cacheInformation](const QVariant& json) {
      const Signal result = mapper ? mapper->map(json) : Signal::value(json);
      if (!cache) return result;
      // Runs only for values the mapper sends, so a failed mapping stores nothing. Both forms go
      // along because store keeps the value in memory but the JSON in the settings.
      return result.doNext([cache, information = *cacheInformation, json](const QVariant& value) {
        store(*cache, information, json, value);
      });
    });
  });
}

// Builds the wire request from the record's method, headers and body. A JSON dictionary takes
// precedence: the record's raw body is used only when there is none.
Signal SBProvider::send(const std::shared_ptr<SBHTTPClient>& client, const QUrl& url, const SBEndpoint& endpoint,
                        SBHTTPClient::Mapping mapping) {
  platform::net::URLRequest request(url);
  request.method = endpoint.HTTPMethod().toUtf8();
  for (auto it = endpoint.headers().begin(); it != endpoint.headers().end(); ++it) {
    request.headers.append({it.key().toUtf8(), it.value().toUtf8()});
  }
  if (!endpoint.json()) {
    request.body = endpoint.body();
    return client->performRequest(request, endpoint.checksCredentials(), mapping);
  }
  // An empty dictionary still goes this way; serializeJSON then sends no data and the body is
  // empty.
  return SBJSONSerialization::serializeJSON(*endpoint.json())
      .flattenMap([client, request, checksCredentials = endpoint.checksCredentials(), mapping](const QVariant& data) {
        // The captured request is const inside the lambda, so the body goes onto a copy, and
        // another subscription starts from the same unchanged request.
        platform::net::URLRequest withBody = request;
        withBody.body = data.toByteArray();
        return client->performRequest(withBody, checksCredentials, mapping);
      });
}
