/*
 * Builds the analytics pipeline's objects in dependency order and restores their saved state. The
 * configuration comes first from the cache, because its queue limit sizes the event store.
 */
#include "SonbrixKit/core/analytics/SBAnalyticsRegistry.h"

#include "SonbrixKit/core/analytics/QXAConfiguration.h"
#include "SonbrixKit/core/analytics/QXAEventFactory.h"
#include "SonbrixKit/core/analytics/QXAEventStore.h"
#include "SonbrixKit/core/analytics/QXAIdentificationStore.h"
#include "SonbrixKit/core/analytics/QXAUtil.h"
#include "SonbrixKit/core/analytics/SBAnalyticsProvider.h"
#include "SonbrixKit/core/foundation/SBCache.h"

// Members are initialised in the order the header declares them, not the order written here.
// `configuration_` must stay declared before `eventStore_`, and `util_` before `eventFactory_`,
// since the later ones dereference the earlier.
SBAnalyticsRegistry::SBAnalyticsRegistry(const QString& token, const QString& serverURL,
                                         const SBAnalyticsCredentials& credentials, SBCache& cache)
    : cache_(cache),
      util_(std::make_unique<QXAUtil>()),
      configuration_(cachedConfiguration(cache)),
      eventStore_(std::make_unique<QXAEventStore>(cache, configuration_->maxLocalQueueSize)),
      identicationStore_(std::make_unique<QXAIdentificationStore>(cache, token)),
      provider_(std::make_unique<SBAnalyticsProvider>(token, serverURL, credentials,
                                                      std::make_shared<SBHTTPClient>(QUrl(serverURL)))),
      eventFactory_(std::make_unique<QXAEventFactory>(*util_, token)) {
  eventStore_->unarchive();
  identicationStore_->unarchive();
}

SBAnalyticsRegistry::~SBAnalyticsRegistry() = default;

std::shared_ptr<QXAConfiguration> SBAnalyticsRegistry::cachedConfiguration(const SBCache& cache) {
  const QVariant cached = cache.fetchInsecureModelForKey(configurationCacheKey);
  platform::foundation::Error error;
  std::shared_ptr<QXAConfiguration> configuration;
  // A missing entry or one of another type skips the parsing, and a map that yields no model
  // leaves the pointer null. Both lead to the defaults; the parse error is not reported, since the
  // constructor only needs a configuration to dereference.
  if (cached.typeId() == QMetaType::QVariantMap) {
    configuration = QXAConfiguration::jsonMap().fromValues(cached.toMap(), &error);
  }
  return configuration ? configuration : QXAConfiguration::defaultConfiguration();
}
