/*
 * Stores one string in an SBCache under a single key, encoded as an XML property list, and checks
 * its type when reading it back. The overloads without a cache use the shared one.
 */
#include "SonbrixKit/core/SBAccessToken.h"

#include "SonbrixKit/core/SBCache.h"
#include "platform/foundation/PropertyList.h"

void SBAccessToken::cacheToken(const QString& token) { cacheToken(token, SBCache::sharedInstance()); }

void SBAccessToken::cacheToken(const QString& token, SBCache& cache) {
  cache.cacheData(platform::foundation::PropertyList::toXml(token), accessTokenKey);
}

QString SBAccessToken::fetchAccessToken() { return fetchAccessToken(SBCache::sharedInstance()); }

QString SBAccessToken::fetchAccessToken(SBCache& cache) {
  const auto archive = cache.fetchDataForKey(accessTokenKey);
  if (!archive) return {};
  const auto stored = platform::foundation::PropertyList::fromData(*archive);
  // An entry that does not decode, or decodes to something other than a string, is dropped, so
  // later fetches find no entry; the caller gets the same null string as for a missing one.
  if (!stored || stored->typeId() != QMetaType::QString) {
    cache.clearCacheForKey(accessTokenKey);
    return {};
  }
  return stored->toString();
}

void SBAccessToken::clearCache() { clearCache(SBCache::sharedInstance()); }

void SBAccessToken::clearCache(SBCache& cache) { cache.clearCacheForKey(accessTokenKey); }
