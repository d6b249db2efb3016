#pragma once

#include "platform/reactive/Signal.h"

#include <memory>

class SBAWSRequestBuilder;
class SBProvider;
class SBSettings;

// The static lists of the storage bucket: featured posts and categories, partner
// apps and banners, each one page. List names come from the settings when an
// operation is called, "default" when unset; errors of the provider pass unchanged.
class SBAWSManager {
 public:
  static inline const QString defaultListName = QStringLiteral("default");

  SBAWSManager(std::shared_ptr<SBProvider> provider, std::shared_ptr<const SBAWSRequestBuilder> requestBuilder,
               const SBSettings& settings);

  const std::shared_ptr<SBProvider>& provider() const { return provider_; }
  const std::shared_ptr<const SBAWSRequestBuilder>& requestBuilder() const { return requestBuilder_; }

  platform::reactive::Signal featuredPostsGet() const;
  platform::reactive::Signal featuredCategoriesGet() const;
  platform::reactive::Signal featuredAppsGet() const;
  platform::reactive::Signal bannerGet() const;

 private:
  static QString listName(const QString& configured);

  std::shared_ptr<SBProvider> provider_;
  std::shared_ptr<const SBAWSRequestBuilder> requestBuilder_;
  const SBSettings& settings_;
};
