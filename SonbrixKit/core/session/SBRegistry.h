#pragma once

#include <QString>

#include <memory>

class SBAWSManager;
class SBOAuthConfiguration;
class SBRequestCache;
struct SBServiceConfiguration;
class SBSession;
class SBSessionCache;
class SBSettings;
class SBShareDialog;
class SBSonbrixManager;
class SBSonbrixProvider;
class SBVineManager;

// The object graph of one session: the OAuth identity, the session cache, the API
// provider, the API manager (which holds the request catalogue and the upload
// manager), the storage-bucket lists and the settings. The provider and the upload
// manager share one HTTP client; the bucket lists have their own. The share dialog
// (with its login dialog) and the short-video network's manager belong to screens
// not built yet: their slots stay empty until those exist. Built on the main thread;
// its parts are safe where their own comments say.
class SBRegistry {
 public:
  SBRegistry();

  // The registry of `session` for the API at `baseURL`, with the storage bucket's
  // address and the pinned certificates of `service`; cached answers go to `cache`.
  static std::shared_ptr<SBRegistry> defaultRegistryWithSession(const std::shared_ptr<SBSession>& session,
                                                                std::shared_ptr<SBOAuthConfiguration> configuration,
                                                                const QString& baseURL,
                                                                const SBServiceConfiguration& service,
                                                                SBRequestCache* cache);

  const std::shared_ptr<SBOAuthConfiguration>& configuration() const { return configuration_; }
  void setConfiguration(std::shared_ptr<SBOAuthConfiguration> configuration) {
    configuration_ = std::move(configuration);
  }
  // The session owns the registry, so the registry only refers back to it.
  std::shared_ptr<SBSession> session() const { return session_.lock(); }
  void setSession(const std::shared_ptr<SBSession>& session) { session_ = session; }
  const std::shared_ptr<SBSessionCache>& sessionCache() const { return sessionCache_; }
  void setSessionCache(std::shared_ptr<SBSessionCache> cache) { sessionCache_ = std::move(cache); }
  const std::shared_ptr<SBSonbrixProvider>& provider() const { return provider_; }
  void setProvider(std::shared_ptr<SBSonbrixProvider> provider) { provider_ = std::move(provider); }
  SBSettings* settings() const { return settings_; }
  void setSettings(SBSettings* settings) { settings_ = settings; }
  const std::shared_ptr<SBShareDialog>& shareDialog() const { return shareDialog_; }
  void setShareDialog(std::shared_ptr<SBShareDialog> dialog) { shareDialog_ = std::move(dialog); }
  const std::shared_ptr<SBSonbrixManager>& sonbrixManager() const { return sonbrixManager_; }
  void setSonbrixManager(std::shared_ptr<SBSonbrixManager> manager) { sonbrixManager_ = std::move(manager); }
  const std::shared_ptr<SBAWSManager>& awsManager() const { return awsManager_; }
  void setAwsManager(std::shared_ptr<SBAWSManager> manager) { awsManager_ = std::move(manager); }
  const std::shared_ptr<SBVineManager>& vineManager() const { return vineManager_; }
  void setVineManager(std::shared_ptr<SBVineManager> manager) { vineManager_ = std::move(manager); }

 private:
  std::shared_ptr<SBOAuthConfiguration> configuration_;
  std::weak_ptr<SBSession> session_;
  std::shared_ptr<SBSessionCache> sessionCache_;
  std::shared_ptr<SBSonbrixProvider> provider_;
  SBSettings* settings_ = nullptr;
  std::shared_ptr<SBShareDialog> shareDialog_;
  std::shared_ptr<SBSonbrixManager> sonbrixManager_;
  std::shared_ptr<SBAWSManager> awsManager_;
  std::shared_ptr<SBVineManager> vineManager_;
};
