/*
 * Joins a request builder and a provider: an operation has the builder make the request record,
 * hands it to the provider and returns the provider's signal untouched. The manager keeps no
 * results of its own.
 */
#include "SonbrixKit/core/api/SBAWSManager.h"

#include "SonbrixKit/core/api/SBAWSRequestBuilder.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/net/SBProvider.h"

using platform::reactive::Signal;

// The settings are held by reference, not shared, so the object passed here must outlive the
// manager.
SBAWSManager::SBAWSManager(std::shared_ptr<SBProvider> provider,
                           std::shared_ptr<const SBAWSRequestBuilder> requestBuilder, const SBSettings& settings)
    : provider_(std::move(provider)), requestBuilder_(std::move(requestBuilder)), settings_(settings) {}

// With no banner name configured, "default" goes to the builder, which then asks for
// "banners/default.json".
QString SBAWSManager::listName(const QString& configured) {
  return configured.isEmpty() ? defaultListName : configured;
}

Signal SBAWSManager::featuredPostsGet() const {
  return provider_->request(requestBuilder_->featuredPostsRequest(listName(settings_.featuredPostsName())));
}

Signal SBAWSManager::featuredCategoriesGet() const {
  return provider_->request(requestBuilder_->featuredCategoriesRequest(listName(settings_.featuredCategoriesName())));
}

Signal SBAWSManager::featuredAppsGet() const { return provider_->request(requestBuilder_->featuredAppsRequest()); }

Signal SBAWSManager::bannerGet() const {
  return provider_->request(requestBuilder_->bannerRequest(listName(settings_.bannerName())));
}
