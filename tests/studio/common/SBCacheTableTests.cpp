/*
 * Exercises a file cache kept in a folder under the caches directory, together with the table that
 * orders its keys by recent use. Storing writes a file named by the key of its URL and makes that
 * key the most recent; when the table is full, the oldest key goes, along with its file. Reading
 * also renews the place in the order, but age is counted from the last write. The tests compare
 * the files on disk with the table's keys, and change file times to simulate waiting.
 */
#include "platform/foundation/StandardPaths.h"
#include "studio/common/SBAppImageCacheTable.h"
#include "studio/common/SBMusicCacheTable.h"
#include "tests/support/TemporaryHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr double oneDay = 86'400;

class CacheTableTest : public testsupport::TemporaryHomeTest {
 protected:
  static QStringList filesIn(const SBCacheTable& cache) { return QDir(cache.path()).entryList(QDir::Files); }
  // Moves the file's modification time back by the given seconds; a negative number puts it in the
  // future. ReadWrite matters, since opening for writing alone would empty the file.
  static void ageEntry(const SBCacheTable& cache, const QString& url, double seconds) {
    QFile file(cache.pathForURL(url));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addMSecs(qint64(-seconds * 1000)),
                                 QFileDevice::FileModificationTime));
  }
  // Keeps the order of its arguments, so that a comparison with the table checks the order of use
  // too, oldest first.
  static QStringList keysOf(std::initializer_list<const char*> urls) {
    QStringList keys;
    for (const char* url : urls) keys.append(SBCacheTable::keyForURL(url));
    return keys;
  }
};

TEST_F(CacheTableTest, NamesFilesByTheMd5OfTheKeyUnderCaches) {
  // The arguments are the folder name, the capacity in entries and the greatest age in seconds.
  SBMusicCacheTable cache("TempMusicImages", 50, oneDay);
  EXPECT_EQ(cache.path(), platform::foundation::StandardPaths::caches() + "/TempMusicImages");
  EXPECT_EQ(SBCacheTable::keyForURL("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_NE(SBCacheTable::keyForURL("https://x/a.png"), SBCacheTable::keyForURL("https://x/b.png"));

  // The length is given because of the zero byte: without it the array would stop after four
  // bytes.
  const QByteArray bytes("\x89PNG\0data", 9);
  cache.storeData(bytes, "https://x/a.png");
  EXPECT_EQ(filesIn(cache), QStringList{SBCacheTable::keyForURL("https://x/a.png")});
  EXPECT_EQ(cache.dataForURL("https://x/a.png"), bytes);

  // The same string finds the same file in the next run.
  SBMusicCacheTable again("TempMusicImages", 50, oneDay);
  EXPECT_EQ(again.dataForURL("https://x/a.png"), bytes);
}

TEST_F(CacheTableTest, EvictsTheLeastRecentlyUsedEntryAndItsFile) {
  SBAppImageCacheTable cache("thumbs", 3, oneDay);
  for (const char* url : {"a", "b", "c"}) cache.storeData(url, url);
  ASSERT_TRUE(cache.dataForURL("a"));  // a is now the most recent

  // The read above left the order b, c, a, so b has to make room and the order becomes c, a, d.
  cache.storeData("d", "d");
  EXPECT_FALSE(cache.hasDataForURL("b"));
  EXPECT_EQ(filesIn(cache).size(), 3);
  EXPECT_EQ(cache.table().keysByRecentUse(), keysOf({"c", "a", "d"}));

  // Using a key the table holds evicts nothing, even when it is full.
  cache.storeData("c2", "c");
  EXPECT_EQ(filesIn(cache).size(), 3);
  EXPECT_EQ(cache.table().keysByRecentUse(), keysOf({"a", "d", "c"}));
  EXPECT_EQ(cache.dataForURL("c"), QByteArray("c2"));
}

TEST_F(CacheTableTest, ExpiresByWriteTimeWhenRead) {
  SBMusicCacheTable cache("songs", 10, oneDay);
  for (const char* url : {"past", "edge", "read", "future"}) cache.storeData(url, url);
  // One second past the limit is expired and one second short of it is fresh. A file dated an hour
  // ahead has a negative age and counts as fresh.
  ageEntry(cache, "past", oneDay + 1);
  ageEntry(cache, "edge", oneDay - 1);
  ageEntry(cache, "future", -3600);

  EXPECT_TRUE(cache.hasDataForURL("past"));  // not read yet
  // Reading is what checks the age: it answers nothing and removes both the file and the key,
  // while hasDataForURL() still said yes just before.
  EXPECT_FALSE(cache.dataForURL("past"));
  EXPECT_FALSE(cache.hasDataForURL("past"));
  EXPECT_FALSE(cache.table().keysByRecentUse().contains(SBCacheTable::keyForURL("past")));
  EXPECT_EQ(cache.dataForURL("edge"), QByteArray("edge"));
  EXPECT_EQ(cache.dataForURL("future"), QByteArray("future"));

  // Reading does not renew an entry; storing again does.
  ASSERT_TRUE(cache.dataForURL("read"));
  // Aged after a successful read, to show that the read did not restart the clock.
  ageEntry(cache, "read", oneDay + 1);
  EXPECT_FALSE(cache.dataForURL("read"));
  cache.storeData("again", "read");
  EXPECT_EQ(cache.dataForURL("read"), QByteArray("again"));
}

TEST_F(CacheTableTest, EmptyKeysHaveNoEntry) {
  SBMusicCacheTable cache("songs", 5, oneDay);
  EXPECT_TRUE(SBCacheTable::keyForURL("").isEmpty());
  EXPECT_TRUE(cache.pathForURL("").isEmpty());
  // An empty URL has no key and no path, so the store is ignored, though the folder itself exists.
  cache.storeData("data", "");
  EXPECT_FALSE(cache.hasDataForURL(""));
  EXPECT_FALSE(cache.dataForURL(""));
  EXPECT_TRUE(filesIn(cache).isEmpty());
  EXPECT_TRUE(QDir(cache.path()).exists());
}

TEST_F(CacheTableTest, RebuildsAFullerFolderKeepingTheNewestWithinCapacity) {
  {
    SBMusicCacheTable cache("TempSBDBSongs", 10, oneDay);
    for (const char* url : {"1", "2", "3", "4"}) cache.storeData(url, url);
    // Gives the files clearly different ages, 99 seconds for "1" down to 96 for "4". Written in
    // quick succession, they could otherwise share a time and leave the newest undecided.
    for (const char* url : {"1", "2", "3", "4"}) ageEntry(cache, url, 100 - QByteArray(url).toInt());
  }
  SBMusicCacheTable cache("TempSBDBSongs", 2, oneDay);
  EXPECT_EQ(cache.table().keysByRecentUse(), keysOf({"3", "4"}));
  // Untracked files stay readable while fresh.
  EXPECT_EQ(cache.dataForURL("1"), QByteArray("1"));
  // Reading "1" did not bring it into the table, which stays at its capacity.
  EXPECT_EQ(cache.table().keysByRecentUse().size(), 2);
}

TEST_F(CacheTableTest, ClearEmptiesTheFolderAndTheTable) {
  SBAppImageCacheTable cache("thumbnailClipTrimCache", 2, 604'800);
  cache.storeData("a", "a");
  cache.storeData("b", "b");
  cache.clear();
  EXPECT_TRUE(filesIn(cache).isEmpty());
  EXPECT_TRUE(cache.table().keysByRecentUse().isEmpty());
  // The cache must remain usable after being cleared, with no old key left to count against the
  // capacity.
  cache.storeData("c", "c");
  EXPECT_EQ(cache.table().keysByRecentUse(), keysOf({"c"}));
}

// Each of these names is empty or would lead out of a direct subfolder of the caches directory.
// The cache then has an empty path, and storing does nothing.
TEST_F(CacheTableTest, ANameThatWouldLeaveCachesStoresNothing) {
  for (const char* name : {"../escape", "", "..", "a/b"}) {
    SBAppImageCacheTable cache(name, 5, oneDay);
    EXPECT_TRUE(cache.path().isEmpty()) << name;
    cache.storeData("x", "x");
    EXPECT_FALSE(cache.hasDataForURL("x")) << name;
  }
  EXPECT_FALSE(QDir(platform::foundation::StandardPaths::caches() + "/../escape").exists());
}

// Loaders store and read from several threads at once: every read answers nothing or
// an entry whole, and the folder never holds more files than the table, nor the
// table more keys than its capacity.
TEST_F(CacheTableTest, ConcurrentUseKeepsEntriesWholeAndTheCacheWithinCapacity) {
  SBAppImageCacheTable cache("concurrent", 5, oneDay);
  // Length and letter both depend on the number: 3 gives 4099 times 'd'. A cut or mixed entry
  // therefore differs from the expected one.
  const auto contentOf = [](int url) { return QByteArray(4096 + url, char('a' + url)); };
  std::atomic<int> wrongReads = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 150; ++i) {
        // Twenty names compete for five places, so entries are evicted while other threads read
        // them. Thread 1 at step 2 uses (7 + 6) % 20 = 13.
        const int url = (t * 7 + i * 3) % 20;
        const QString name = QString::number(url);
        if (i % 2 == 0) {
          cache.storeData(contentOf(url), name);
        } else if (const auto data = cache.dataForURL(name); data && *data != contentOf(url)) {
          // Finding no entry is fine, since it may have been evicted; a wrong content is what
          // counts.
          ++wrongReads;
        }
      }
    });
  }
  // All threads must be done before the table and the folder are compared, as they would otherwise
  // still be changing.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrongReads, 0);
  const QStringList keys = cache.table().keysByRecentUse();
  EXPECT_LE(keys.size(), 5);
  EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << "each key once";
  for (const QString& file : filesIn(cache))
    EXPECT_TRUE(keys.contains(file)) << "untracked file " << file.toStdString();
}

}  // namespace
