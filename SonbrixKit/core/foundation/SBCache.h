#pragma once

#include "SonbrixKit/core/foundation/SBArchivable.h"
#include "SonbrixKit/core/foundation/SBRequestCache.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace platform::foundation {
class UserDefaults;
}
namespace platform::security {
class KeychainStore;
}

// The service library's store for records that outlive a request:
// - a secure layer in the keychain (access token, signed-in user), each entry guarded
//   by a UUID also kept in the user defaults, so entries an earlier installation left
//   in the keychain are discarded on first read;
// - an expiring layer in the user defaults for results of cached requests;
// - a memory layer for the life of the process.
// Safe from any thread.
class SBCache : public SBRequestCache {
 public:
  using Clock = std::function<QDateTime()>;

  static constexpr double oneDay = 86'400;

  // "co.sonbrix.sdk.cache", or "co.sonbrix.sdk.cache/STAGING".
  static QString createServiceKey(bool staging);
  // The one cache, made by the first call with that call's flag; later flags are ignored.
  static SBCache& sharedInstance();
  static SBCache& sharedInstanceIsStaging(bool staging);

  // Over the standard user defaults and the keychain service of `createServiceKey`.
  explicit SBCache(bool staging);
  SBCache(platform::foundation::UserDefaults& store, std::shared_ptr<platform::security::KeychainStore> keychainStore,
          bool staging);
  ~SBCache();
  SBCache(const SBCache&) = delete;
  SBCache& operator=(const SBCache&) = delete;

  // Secure layer: archived records in the keychain. Nothing stores a record's removal.
  void cacheData(const std::optional<QByteArray>& archive, const QString& key);
  std::optional<QByteArray> fetchDataForKey(const QString& key);
  void clearCacheForKey(const QString& key);
  template <SBArchivable Record>
  void cache(const std::shared_ptr<Record>& record, const QString& key) {
    cacheData(record ? std::optional(record->archivedData()) : std::nullopt, key);
  }
  template <SBArchivable Record>
  std::shared_ptr<Record> fetchModelForKey(const QString& key) {
    const auto archive = fetchDataForKey(key);
    return archive ? Record::unarchive(*archive) : nullptr;
  }

  // Expiring layer: a property-list value (an archive as bytes) and its store date.
  void cacheInsecure(const QVariant& value, const QString& key);
  // The stored value without any expiry test.
  QVariant fetchInsecureModelForKey(const QString& key) const;
  // The stored value when stored less than `seconds` ago; else it is erased and none.
  QVariant fetchInsecureModelForKey(const QString& key, double expiresAfterSeconds);
  // Cache time 1 lives only in memory, so nothing here counts; any other lives a day.
  QVariant fetchInsecureModelForKeyExpiresAfter(const QString& key, unsigned cacheTime);
  // The value under a full user-defaults key.
  QVariant fetchInsecureModelForKeyWithDomain(const QString& domainKey) const;
  void clearInsecureCacheForKey(const QString& key);
  template <SBArchivable Record>
  void cacheInsecure(const std::shared_ptr<Record>& record, const QString& key) {
    cacheInsecure(QVariant(record->archivedData()), key);
  }
  template <SBArchivable Record>
  std::shared_ptr<Record> fetchInsecureRecordForKey(const QString& key, double expiresAfterSeconds) {
    const QVariant value = fetchInsecureModelForKey(key, expiresAfterSeconds);
    return value.typeId() == QMetaType::QByteArray ? Record::unarchive(value.toByteArray()) : nullptr;
  }

  // Memory layer; an invalid value removes the key.
  void cacheInMemory(const QVariant& value, const QString& key);
  QVariant fetchInMemoryForKey(const QString& key) const;

  // Keys derived from an entry key.
  QString uuidKey(const QString& key) const;
  QString domainKey(const QString& key) const;
  QString domainExpirationKey(const QString& key) const;

  const QString& serviceKey() const { return serviceKey_; }
  // What "now" is for the expiring layer; the system clock unless a test sets one.
  void setClock(Clock clock);

 private:
  QDateTime now() const;

  platform::foundation::UserDefaults& store_;
  std::shared_ptr<platform::security::KeychainStore> keychainStore_;
  QString serviceKey_;
  QString uuidSuffix_;
  mutable std::mutex mutex_;  // guards the memory layer and the clock
  QHash<QString, QVariant> memory_;
  Clock clock_;
};
