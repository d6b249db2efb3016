/*
 * Stores values in three places: archives in the keychain, plain values with a time stamp in the
 * user defaults, and others in memory for the life of the object. Each keychain entry is paired
 * with a random guard kept in both the keychain and the defaults, and a read returns the entry
 * only when the two agree. `mutex_` covers the in-memory table and the clock.
 */
#include "SonbrixKit/core/foundation/SBCache.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Uuid.h"
#include "platform/security/KeychainStore.h"

#include <cmath>

namespace {
const QString productionServiceKey = QStringLiteral("co.sonbrix.sdk.cache");
const QString stagingSuffix = QStringLiteral("/STAGING");
constexpr unsigned processLifetimeCacheTime = 1;
}  // namespace

QString SBCache::createServiceKey(bool staging) {
  return staging ? productionServiceKey + stagingSuffix : productionServiceKey;
}

SBCache& SBCache::sharedInstance() { return sharedInstanceIsStaging(false); }

SBCache& SBCache::sharedInstanceIsStaging(bool staging) {
  static SBCache cache(staging);
  return cache;
}

SBCache::SBCache(bool staging)
    : SBCache(platform::foundation::UserDefaults::standard(),
              std::make_shared<platform::security::KeychainStore>(createServiceKey(staging)), staging) {}

SBCache::SBCache(platform::foundation::UserDefaults& store,
                 std::shared_ptr<platform::security::KeychainStore> keychainStore, bool staging)
    : store_(store),
      keychainStore_(std::move(keychainStore)),
      serviceKey_(createServiceKey(staging)),
      uuidSuffix_(staging ? stagingSuffix : QString()) {}

SBCache::~SBCache() = default;

// For the key "user" this gives "user/UUID", and "user/UUID/STAGING" in staging, so the two
// environments keep separate guards in the same defaults.
QString SBCache::uuidKey(const QString& key) const { return key + QStringLiteral("/UUID") + uuidSuffix_; }

QString SBCache::domainKey(const QString& key) const { return serviceKey_ + QLatin1Char('/') + key; }

QString SBCache::domainExpirationKey(const QString& key) const {
  return domainKey(key) + QStringLiteral("/expiration");
}

// No archive means removal, while an archive of zero bytes is stored like any other.
void SBCache::cacheData(const std::optional<QByteArray>& archive, const QString& key) {
  if (!archive) {
    clearCacheForKey(key);
    return;
  }
  const QString guardKey = uuidKey(key);
  QString guard = store_.stringForKey(guardKey);
  if (guard.isEmpty()) {
    guard = platform::foundation::uuidString();
    store_.setObject(guard, guardKey);
  }
  // The guard goes in after the data: if a first write stops between the two, the guards do not
  // match and the next fetch clears the entry.
  keychainStore_->setData(*archive, key);
  keychainStore_->setString(guard, guardKey);
}

std::optional<QByteArray> SBCache::fetchDataForKey(const QString& key) {
  const QString guardKey = uuidKey(key);
  const QString storedGuard = store_.stringForKey(guardKey);
  const auto keychainGuard = keychainStore_->string(guardKey);
  // The user defaults go with the application and the keychain does not: a guard
  // that differs means the entry belongs to an earlier installation.
  if (storedGuard.isEmpty() || keychainGuard != storedGuard) {
    clearCacheForKey(key);
    return std::nullopt;
  }
  return keychainStore_->data(key);
}

void SBCache::clearCacheForKey(const QString& key) {
  const QString guardKey = uuidKey(key);
  keychainStore_->removeItem(key);
  keychainStore_->removeItem(guardKey);
  store_.removeObjectForKey(guardKey);
}

void SBCache::cacheInsecure(const QVariant& value, const QString& key) {
  store_.setObject(value, domainKey(key));
  store_.setObject(now(), domainExpirationKey(key));
}

QVariant SBCache::fetchInsecureModelForKey(const QString& key) const {
  return fetchInsecureModelForKeyWithDomain(domainKey(key));
}

QVariant SBCache::fetchInsecureModelForKey(const QString& key, double expiresAfterSeconds) {
  const QVariant value = fetchInsecureModelForKey(key);
  const QDateTime stored = store_.objectForKey(domainExpirationKey(key)).toDateTime();
  // A value with no valid stamp has age 0. The absolute value treats a stamp 90 seconds ahead like
  // one 90 seconds old: with a limit of 60 both are removed.
  const double age = stored.isValid() ? std::abs(stored.msecsTo(now()) / 1000.0) : 0;
  if (value.isValid() && expiresAfterSeconds > age) return value;
  clearInsecureCacheForKey(key);
  return {};
}

QVariant SBCache::fetchInsecureModelForKeyExpiresAfter(const QString& key, unsigned cacheTime) {
  // A limit of 0 is never greater than an age, so a `cacheTime` of 1 removes the stored entry and
  // returns an invalid value; other numbers use `oneDay`.
  return fetchInsecureModelForKey(key, cacheTime == processLifetimeCacheTime ? 0 : oneDay);
}

QVariant SBCache::fetchInsecureModelForKeyWithDomain(const QString& domainKey) const {
  return store_.objectForKey(domainKey);
}

void SBCache::clearInsecureCacheForKey(const QString& key) {
  store_.removeObjectForKey(domainKey(key));
  store_.removeObjectForKey(domainExpirationKey(key));
}

void SBCache::cacheInMemory(const QVariant& value, const QString& key) {
  std::lock_guard lock(mutex_);
  // An invalid QVariant removes the entry, so the answer for a missing key never stands for a
  // stored value.
  if (value.isValid()) {
    memory_.insert(key, value);
  } else {
    memory_.remove(key);
  }
}

QVariant SBCache::fetchInMemoryForKey(const QString& key) const {
  std::lock_guard lock(mutex_);
  return memory_.value(key);
}

void SBCache::setClock(Clock clock) {
  std::lock_guard lock(mutex_);
  clock_ = std::move(clock);
}

QDateTime SBCache::now() const {
  std::lock_guard lock(mutex_);
  // The clock runs with `mutex_` held, so it should not call back into this cache.
  return clock_ ? clock_() : QDateTime::currentDateTimeUtc();
}
