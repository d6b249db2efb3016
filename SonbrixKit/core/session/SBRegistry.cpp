/*
 * Assembles the objects a session works with and hands them out through one registry. The steps
 * build on each other: the HTTP client comes first, then the service's provider and the upload
 * manager on top of it, then the managers that use these. The bucket's lists get a separate chain
 * with their own client, sharing the request cache and the session's settings with the first.
 */
#include "SonbrixKit/core/session/SBRegistry.h"

#include "SonbrixKit/core/api/SBAWSManager.h"
#include "SonbrixKit/core/api/SBAWSRequestBuilder.h"
#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/api/SBUploadManager.h"
#include "SonbrixKit/core/foundation/SBFileHandle.h"
#include "SonbrixKit/core/foundation/SBFileManager.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/net/SBAWSProvider.h"
#include "SonbrixKit/core/net/SBHTTPClient.h"
#include "SonbrixKit/core/net/SBOAuthConfiguration.h"
#include "SonbrixKit/core/net/SBOAuthHelper.h"
#include "SonbrixKit/core/net/SBOAuthManager.h"
#include "SonbrixKit/core/net/SBPublicKeysTrustEvaluator.h"
#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/core/net/SBSonbrixProvider.h"
#include "SonbrixKit/core/session/SBSession.h"

// The session cache exists from construction, so the factory below can pass it on without setting
// it.
SBRegistry::SBRegistry() : sessionCache_(SBSessionCache::create()) {}

// `session` and `configuration` must not be null, as both are dereferenced here. `cache` is a
// plain pointer given to both providers.
std::shared_ptr<SBRegistry> SBRegistry::defaultRegistryWithSession(const std::shared_ptr<SBSession>& session,
                                                                   std::shared_ptr<SBOAuthConfiguration> configuration,
                                                                   const QString& baseURL,
                                                                   const SBServiceConfiguration& service,
                                                                   SBRequestCache* cache) {
  auto registry = std::make_shared<SBRegistry>();
  registry->setSession(session);
  registry->setConfiguration(configuration);
  auto client = std::make_shared<SBHTTPClient>(QUrl(baseURL));
  // The provider and the upload manager share this client, so the evaluator set here applies to
  // API calls and uploads alike.
  client->setServerTrustEvaluator(
      std::make_shared<SBPublicKeysTrustEvaluator>(service.pinnedHostName(), service.pinnedCertificatesFolder));
  const auto oauthManager = std::make_shared<SBOAuthManager>(std::make_shared<SBOAuthHelper>(configuration));
  registry->setProvider(std::make_shared<SBSonbrixProvider>(baseURL, client, oauthManager, cache));
  const auto requestBuilder = std::make_shared<SBRequestBuilder>();
  auto uploadManager = std::make_shared<SBUploadManager>(
      client, requestBuilder, std::make_shared<SBFileManager>(std::make_shared<SBFileHandle>()));
  // Has to happen before the upload manager is moved into the Sonbrix manager below, after which
  // this pointer is empty.
  uploadManager->setConsumerKey(configuration->consumerKey());
  // A reference into the session, not a copy: both managers are built with it and the registry
  // receives its address, so the session's settings must stay alive as long as they are used.
  SBSettings& settings = session->settings();
  // provider() is read back from the registry, so setProvider() must have run by now.
  registry->setSonbrixManager(std::make_shared<SBSonbrixManager>(registry->provider(), std::move(uploadManager),
                                                                 session, registry->sessionCache(), requestBuilder,
                                                                 settings, service.appId));
  // The bucket's lists have a client of their own, outside the service's pinning.
  auto bucketProvider =
      std::make_shared<SBAWSProvider>(service.storageBaseURL, std::make_shared<SBHTTPClient>(), cache);
  registry->setAwsManager(
      std::make_shared<SBAWSManager>(std::move(bucketProvider), std::make_shared<SBAWSRequestBuilder>(), settings));
  registry->setSettings(&settings);
  return registry;
}
