/*
 * Tests a cache that keeps typed records in the keychain with a marker in the user defaults, plain
 * values in the user defaults with a lifetime, and other values in memory. A separate table of
 * image files is tested for its limit on entries. Several tests read through a second cache object
 * or look straight into the stores, which shows what was really written or erased rather than what
 * one object remembers.
 */
#include "SonbrixKit/core/foundation/QXCacheTable.h"
#include "SonbrixKit/core/foundation/SBCache.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/KeychainStore.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>
#include <QFile>

#include <thread>

#include <gtest/gtest.h>

namespace {

using platform::foundation::UserDefaults;
using platform::security::KeychainStore;

// A record that reads back only bytes it wrote itself.
template <char Tag>
struct TaggedRecord {
  QString text;
  QByteArray archivedData() const { return QByteArray(1, Tag) + text.toUtf8(); }
  static std::shared_ptr<TaggedRecord> unarchive(const QByteArray& data) {
    // The first byte names the type: an `AccessToken` with text "t" is stored as "Tt", which
    // `UserRecord` turns down with null. Empty data has no tag and also gives null.
    if (!data.startsWith(Tag)) return nullptr;
    return std::make_shared<TaggedRecord>(TaggedRecord{QString::fromUtf8(data.mid(1))});
  }
};
using AccessToken = TaggedRecord<'T'>;
using UserRecord = TaggedRecord<'U'>;

const QString tokenKey = "co.sonbrix.sdk.access-token";

// Gives empty bytes when the file cannot be opened. A check that something is absent therefore
// needs a second check that something is present.
QByteArray settingsFileBytes() {
  QFile file(UserDefaults::standard().filePath());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SBCacheTest : public testsupport::TemporaryHomeTest {
 protected:
  // The application removed and installed again: its user defaults are gone, the
  // keychain is not.
  void reinstall() {
    QFile::remove(UserDefaults::standard().filePath());
    home.simulateRestart();
  }
};

TEST_F(SBCacheTest, ATokenIsKeptInTheKeychainAndNeverInTheSettingsFile) {
  SBCache cache(false);
  cache.cache(std::make_shared<AccessToken>(AccessToken{"s3cret-token"}), tokenKey);

  const auto fetched = SBCache(false).fetchModelForKey<AccessToken>(tokenKey);
  ASSERT_TRUE(fetched);
  EXPECT_EQ(fetched->text, "s3cret-token");
  EXPECT_FALSE(settingsFileBytes().contains("s3cret-token"));
  // Finding the marker proves that the file was read, so the missing token above is not just the
  // result of an empty read.
  EXPECT_TRUE(settingsFileBytes().contains(tokenKey.toUtf8() + "/UUID"));
}

TEST_F(SBCacheTest, StoredBytesAreReadOnlyAsTheTypeTheCallerExpects) {
  SBCache cache(false);
  cache.cache(std::make_shared<UserRecord>(UserRecord{"someone"}), tokenKey);

  // The stored bytes begin with 'U', so reading them as a token fails. The second fetch shows that
  // the failed read left the entry in place.
  EXPECT_FALSE(cache.fetchModelForKey<AccessToken>(tokenKey));
  EXPECT_TRUE(cache.fetchModelForKey<UserRecord>(tokenKey));
}

TEST_F(SBCacheTest, EntriesOfAnEarlierInstallationAreErasedOnFirstRead) {
  SBCache(false).cache(std::make_shared<AccessToken>(AccessToken{"old"}), tokenKey);
  reinstall();

  SBCache cache(false);
  EXPECT_FALSE(cache.fetchModelForKey<AccessToken>(tokenKey));
  // Looks into the keychain directly, because the fetch must have erased both the record and its
  // marker, not merely hidden them.
  KeychainStore keychain(SBCache::createServiceKey(false));
  EXPECT_FALSE(keychain.data(tokenKey));
  EXPECT_FALSE(keychain.data(tokenKey + "/UUID"));

  cache.cache(std::make_shared<AccessToken>(AccessToken{"new"}), tokenKey);
  EXPECT_EQ(cache.fetchModelForKey<AccessToken>(tokenKey)->text, "new");
}

TEST_F(SBCacheTest, StoringNoneErasesTheEntry) {
  SBCache cache(false);
  cache.cache(std::make_shared<AccessToken>(AccessToken{"t"}), tokenKey);
  // A null pointer of the record's type is the request to erase; the marker in the user defaults
  // has to go with the record.
  cache.cache(std::shared_ptr<AccessToken>(), tokenKey);

  EXPECT_FALSE(cache.fetchModelForKey<AccessToken>(tokenKey));
  EXPECT_FALSE(UserDefaults::standard().objectForKey(tokenKey + "/UUID").isValid());
}

TEST_F(SBCacheTest, StagingAndProductionEntriesNeverMix) {
  SBCache production(false);
  SBCache staging(true);
  // Both caches use the same key and staging writes last, so a shared entry would make production
  // read "stage".
  production.cache(std::make_shared<AccessToken>(AccessToken{"prod"}), tokenKey);
  staging.cache(std::make_shared<AccessToken>(AccessToken{"stage"}), tokenKey);

  EXPECT_EQ(staging.serviceKey(), "co.sonbrix.sdk.cache/STAGING");
  EXPECT_EQ(staging.uuidKey(tokenKey), tokenKey + "/UUID/STAGING");
  EXPECT_EQ(staging.domainExpirationKey("feed"), "co.sonbrix.sdk.cache/STAGING/feed/expiration");
  EXPECT_EQ(production.fetchModelForKey<AccessToken>(tokenKey)->text, "prod");
  EXPECT_EQ(staging.fetchModelForKey<AccessToken>(tokenKey)->text, "stage");
}

TEST_F(SBCacheTest, CachedResultsLiveOneDayFromWhenTheyWereStored) {
  SBCache cache(false);
  const QDateTime stored = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
  QDateTime now = stored;
  // The clock reads `now` by reference, so each assignment below moves the cache's time without
  // waiting.
  cache.setClock([&] { return now; });
  struct Case {
    qint64 ageSeconds;
    unsigned cacheTime;
    bool kept;
  };
  // A day has 86,400 seconds: with cache time 0 an entry lasts at 86,399 and is gone at 86,401. A
  // nonzero cache time is not a plain maximum age here: 3600 keeps an entry of 86,399 seconds,
  // while 1 drops a fresh one. The negative age is a clock set back by a minute, which must not
  // expire anything.
  for (const Case& c : {Case{86'399, 0, true}, Case{86'401, 0, false}, Case{86'399, 3600, true}, Case{0, 1, false},
                        Case{-60, 0, true}}) {
    now = stored;
    cache.cacheInsecure(QVariant(QByteArray("page")), "feed");
    now = stored.addSecs(c.ageSeconds);

    const QVariant value = cache.fetchInsecureModelForKeyExpiresAfter("feed", c.cacheTime);

    EXPECT_EQ(value.isValid(), c.kept) << c.ageSeconds << "s, cache time " << c.cacheTime;
    // An expired entry must also leave the user defaults, not only be withheld from the caller.
    EXPECT_EQ(UserDefaults::standard().objectForKey("co.sonbrix.sdk.cache/feed").isValid(), c.kept)
        << c.ageSeconds << "s, cache time " << c.cacheTime;
  }
}

TEST_F(SBCacheTest, TheMemoryLayerTakesWritersAndReadersOnSeveralThreads) {
  SBCache cache(false);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&cache, t] {
      for (int i = 0; i < 2000; ++i) {
        // Only 50 keys serve all four threads, so they keep meeting on the same entries, and every
        // seventh step removes one. What a fetch returns meanwhile depends on timing and is not
        // checked.
        const QString key = QString::number(i % 50);
        cache.cacheInMemory(QVariantMap{{"writer", t}}, key);
        cache.fetchInMemoryForKey(key);
        if (i % 7 == 0) cache.cacheInMemory(QVariant(), key);
      }
    });
  }
  for (auto& thread : threads) thread.join();

  cache.cacheInMemory(QStringList{"kept"}, "last");
  EXPECT_EQ(cache.fetchInMemoryForKey("last").toStringList(), QStringList{"kept"});
  cache.cacheInMemory(QVariant(), "last");
  EXPECT_FALSE(cache.fetchInMemoryForKey("last").isValid());
}

TEST_F(SBCacheTest, FeedImageCacheOfTwoEvictsTheLeastRecentlyUsedFile) {
  QXCacheTable cache("TempSonbrixFeedImages", 2, SBCache::oneDay);
  cache.storeData("a", "https://img/a");
  cache.storeData("b", "https://img/b");
  // This read makes "a" the more recently used of the two, so storing "c" evicts "b".
  ASSERT_EQ(cache.dataForURL("https://img/a"), QByteArray("a"));

  cache.storeData("c", "https://img/c");
  // Storing under a URL already held replaces its file, so the count stays at two and "c"
  // survives.
  cache.storeData("a2", "https://img/a");

  EXPECT_EQ(cache.dataForURL("https://img/a"), QByteArray("a2"));
  EXPECT_EQ(cache.dataForURL("https://img/c"), QByteArray("c"));
  EXPECT_FALSE(QFile::exists(cache.pathForURL("https://img/b")));
  EXPECT_EQ(QDir(cache.path()).entryList(QDir::Files).size(), 2);
}

}  // namespace
