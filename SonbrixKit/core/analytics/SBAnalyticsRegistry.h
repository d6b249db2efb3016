#pragma once

#include "SonbrixKit/core/analytics/SBAnalyticsCredentials.h"

#include <QString>

#include <memory>

struct QXAConfiguration;
class QXAEventFactory;
class QXAEventStore;
class QXAIdentificationStore;
class QXAUtil;
class SBAnalyticsProvider;
class SBCache;

// The object graph of the in-house analytics pipeline for a host that drives it: the
// configuration (the cached one, else the defaults), the event queue bounded by it,
// the identification store and the event factory of the analytics token, and the
// provider of the analytics service. Both stores start from what they archived.
// Made on the main thread (the util's network monitor runs there).
class SBAnalyticsRegistry {
 public:
  static inline const QString configurationCacheKey = QStringLiteral("SBConfigurationCacheKey");

  // `cache` (the shared SBCache for a host) outlives the registry.
  SBAnalyticsRegistry(const QString& token, const QString& serverURL, const SBAnalyticsCredentials& credentials,
                      SBCache& cache);
  ~SBAnalyticsRegistry();
  SBAnalyticsRegistry(const SBAnalyticsRegistry&) = delete;
  SBAnalyticsRegistry& operator=(const SBAnalyticsRegistry&) = delete;

  QXAEventStore& eventStore() const { return *eventStore_; }
  SBCache& cache() const { return cache_; }
  SBAnalyticsProvider& provider() const { return *provider_; }
  QXAEventFactory& eventFactory() const { return *eventFactory_; }
  QXAIdentificationStore& identicationStore() const { return *identicationStore_; }
  QXAUtil& util() const { return *util_; }
  const QXAConfiguration& configuration() const { return *configuration_; }

 private:
  static std::shared_ptr<QXAConfiguration> cachedConfiguration(const SBCache& cache);

  SBCache& cache_;
  std::unique_ptr<QXAUtil> util_;
  std::shared_ptr<QXAConfiguration> configuration_;
  std::unique_ptr<QXAEventStore> eventStore_;
  std::unique_ptr<QXAIdentificationStore> identicationStore_;
  std::unique_ptr<SBAnalyticsProvider> provider_;
  std::unique_ptr<QXAEventFactory> eventFactory_;
};
