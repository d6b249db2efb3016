#pragma once

#include "SonbrixKit/core/foundation/SBRequestCache.h"
#include "SonbrixKit/core/net/SBEndpoint.h"
#include "SonbrixKit/core/net/SBHTTPClient.h"
#include "platform/reactive/Signal.h"

#include <QUrl>

#include <memory>

// Runs request records: answers from the cache when it can, else builds the URL
// request (base URL, path, query, JSON or raw body, headers), runs it through the
// HTTP client, maps the parsed body with the record's mapper and caches the result:
// the mapped result in memory, or the answer's JSON for a day, mapped again when it
// is read. The record given is never changed.
class SBProvider {
 public:
  // Without a cache, nothing is answered from or stored in one; the cache (the
  // process's shared SBCache) outlives the provider and its signals.
  SBProvider(QString baseURL, std::shared_ptr<SBHTTPClient> client, SBRequestCache* cache = nullptr);
  virtual ~SBProvider() = default;

  // A cold signal of the mapped result, or of the parsed JSON without a mapper.
  virtual platform::reactive::Signal request(std::shared_ptr<const SBEndpoint> endpoint) const;

  // The base URL with the record's path, without query. The path is taken as
  // escaped text: the catalogue escapes each id as one segment.
  QUrl urlForRequest(const SBEndpoint& endpoint) const;
  // The same with the record's escaped query.
  QUrl urlForRequestWithQuery(const SBEndpoint& endpoint) const;

  const QString& baseURL() const { return context_.baseURL; }
  const std::shared_ptr<SBHTTPClient>& client() const { return context_.client; }

 protected:
  // What a request's signal holds, so that it runs even after its provider is gone.
  struct Context {
    QString baseURL;
    std::shared_ptr<SBHTTPClient> client;
    SBRequestCache* cache;
  };

  const Context& context() const { return context_; }
  // Runs `endpoint` as it stands, cached as `cacheInformation` says.
  static platform::reactive::Signal perform(const Context& context, std::shared_ptr<const SBEndpoint> endpoint,
                                            std::optional<SBCacheInformation> cacheInformation);
  static QUrl urlFor(const QString& baseURL, const SBEndpoint& endpoint, bool withQuery);

 private:
  static platform::reactive::Signal send(const std::shared_ptr<SBHTTPClient>& client, const QUrl& url,
                                         const SBEndpoint& endpoint, SBHTTPClient::Mapping mapping);

  const Context context_;
};
