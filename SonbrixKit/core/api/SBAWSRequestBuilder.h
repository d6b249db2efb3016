#pragma once

#include "SonbrixKit/core/net/SBAWSRequest.h"

#include <QString>

#include <memory>

// The catalogue of the storage bucket's static lists. Each file is one page whose
// "data" holds the records; every path starts with the bucket's folder. List names
// are escaped as one path segment.
class SBAWSRequestBuilder {
 public:
  using Request = std::shared_ptr<SBAWSRequest>;

  static inline const QString featuredPostsCacheKey = QStringLiteral("SBAWSEndpoint.featuredPosts");
  static inline const QString featuredCategoriesCacheKey = QStringLiteral("SBAWSEndpoint.featuredCategories");
  static inline const QString featuredAppsCacheKey = QStringLiteral("SBAWSEndpoint.featuredApps");

  // `bucketFolder` comes from configuration; empty puts the lists at the host's root.
  explicit SBAWSRequestBuilder(QString bucketFolder = {});

  const QString& bucketFolder() const { return bucketFolder_; }

  // Pages of SBMediaPost, each post marked to be fetched anew; kept in memory.
  Request featuredPostsRequest(const QString& listName) const;
  // Pages of SBCategory, each of their posts marked to be fetched anew; kept in memory.
  Request featuredCategoriesRequest(const QString& listName) const;
  // Pages of SBApp, kept a day.
  Request featuredAppsRequest() const;
  // Pages of SBBanner, always fetched from the network.
  Request bannerRequest(const QString& listName) const;

 private:
  Request request(const QString& path) const;

  QString bucketFolder_;
};
