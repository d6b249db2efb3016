/*
 * Keeps the access token in the secure cache as an XML property list under `accessTokenKey` and
 * maps the sign-in answer to and from JSON. The overloads without a cache argument forward to the
 * shared SBCache, so writing, reading and clearing must use the same cache to meet the same entry.
 */
#include "SonbrixKit/core/records/SBAccessToken.h"

#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "platform/foundation/PropertyList.h"
#include "platform/mapping/RecordTransformers.h"

void SBAccessToken::cacheToken(const QString& token) { cacheToken(token, SBCache::sharedInstance()); }

void SBAccessToken::cacheToken(const QString& token, SBCache& cache) {
  cache.cacheData(platform::foundation::PropertyList::toXml(token), accessTokenKey);
}

QString SBAccessToken::fetchAccessToken() { return fetchAccessToken(SBCache::sharedInstance()); }

QString SBAccessToken::fetchAccessToken(SBCache& cache) {
  const auto archive = cache.fetchDataForKey(accessTokenKey);
  if (!archive) return {};
  const auto stored = platform::foundation::PropertyList::fromData(*archive);
  // The type is checked before toString(), because a QVariant holding a number, for instance,
  // would convert to text and pass for a token. Data that does not decode takes the same way out,
  // so the next fetch finds no entry.
  if (!stored || stored->typeId() != QMetaType::QString) {
    cache.clearCacheForKey(accessTokenKey);
    return {};
  }
  return stored->toString();
}

void SBAccessToken::clearCache() { clearCache(SBCache::sharedInstance()); }

void SBAccessToken::clearCache(SBCache& cache) { cache.clearCacheForKey(accessTokenKey); }

const platform::mapping::JsonMap<SBAccessToken>& SBAccessToken::jsonMap() {
  using platform::mapping::property;
  static const platform::mapping::JsonMap<SBAccessToken> map(
      platform::mapping::NullValues::Omit, {
                                               property("user", &SBAccessToken::user)
                                                   .key("profile")
                                                   .through(platform::mapping::recordTransformer<QXKUser>()),
                                               property("token", &SBAccessToken::token).key("accessToken"),
                                           });
  return map;
}
