/*
 * Builds the records that describe how to fetch and map each static list. The public methods pass
 * a relative path to a common private step that puts the folder in front, then add a mapper and,
 * except for banners, cache information. Nothing is sent from here, and a new record is made on
 * each call.
 */
#include "SonbrixKit/core/api/SBAWSRequestBuilder.h"

#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/lists/SBApp.h"
#include "SonbrixKit/core/lists/SBBanner.h"
#include "SonbrixKit/core/lists/SBCategory.h"
#include "SonbrixKit/core/net/SBMapper.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPageMapper.h"
#include "SonbrixKit/core/records/SBPagination.h"

namespace {

// Posts of a static list are a snapshot: shown alone, they are fetched anew first.
void markForUpdate(SBMediaPost& post) { post.needsUpdate = true; }

}  // namespace

SBAWSRequestBuilder::SBAWSRequestBuilder(QString bucketFolder) : bucketFolder_(std::move(bucketFolder)) {}

SBAWSRequestBuilder::Request SBAWSRequestBuilder::request(const QString& path) const {
  auto request = std::make_shared<SBAWSRequest>();
  // Folder "static" and path "apps/index.json" give "static/apps/index.json". An empty folder also
  // drops the separator, so the path does not begin with a slash.
  request->setPath(bucketFolder_.isEmpty() ? path : bucketFolder_ + '/' + path);
  return request;
}

SBAWSRequestBuilder::Request SBAWSRequestBuilder::featuredPostsRequest(const QString& listName) const {
  // The name is escaped before it is inserted, so "a/b" becomes "a%2Fb". A further arg() on the
  // result would take "%2" for a place marker and damage the name.
  auto request = this->request(QStringLiteral("featured/posts/%1.json").arg(SBRequestBuilder::pathSegment(listName)));
  request->setMapper(SBPageMapper::enumerating<SBMediaPost>(markForUpdate));
  request->setCacheInformation(
      SBCacheInformation::withCacheKey(featuredPostsCacheKey, SBCacheInformation::inMemoryCacheTime));
  return request;
}

SBAWSRequestBuilder::Request SBAWSRequestBuilder::featuredCategoriesRequest(const QString& listName) const {
  auto request =
      this->request(QStringLiteral("featured/categories/%1.json").arg(SBRequestBuilder::pathSegment(listName)));
  // The mapper hands over whole categories, so the posts nested in them have to be marked in a
  // loop of their own. Each pointer is dereferenced unchecked: the list must hold no null post.
  request->setMapper(SBPageMapper::enumerating<SBCategory>([](SBCategory& category) {
    for (const auto& post : category.posts) markForUpdate(*post);
  }));
  request->setCacheInformation(
      SBCacheInformation::withCacheKey(featuredCategoriesCacheKey, SBCacheInformation::inMemoryCacheTime));
  return request;
}

SBAWSRequestBuilder::Request SBAWSRequestBuilder::featuredAppsRequest() const {
  auto request = this->request(QStringLiteral("apps/index.json"));
  request->setMapper(SBPagination::mapper<SBApp>());
  request->setCacheInformation(SBCacheInformation::withCacheKey(featuredAppsCacheKey, 0));
  return request;
}

SBAWSRequestBuilder::Request SBAWSRequestBuilder::bannerRequest(const QString& listName) const {
  auto request = this->request(QStringLiteral("banners/%1.json").arg(SBRequestBuilder::pathSegment(listName)));
  request->setMapper(SBPagination::mapper<SBBanner>());
  return request;
}
