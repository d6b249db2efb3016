/*
 * Pins down how the session cache keeps ids by type, tells subscribers about changes and holds
 * single items by key. Changes take effect in the cache at once, but subscribers hear of them only
 * when the main scheduler runs. The tests therefore hold that scheduler themselves and call
 * runAll() at the point where delivery should happen.
 */
#include "SonbrixKit/core/api/SBSessionCache.h"
#include "platform/reactive/TestScheduler.h"
#include "tests/platform/reactive/EventRecorder.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::reactive::TestScheduler;
using reactivetest::EventRecorder;
using reactivetest::list;

class SBSessionCacheTest : public ::testing::Test {
 protected:
  std::shared_ptr<TestScheduler> main = std::make_shared<TestScheduler>();
  std::shared_ptr<SBSessionCache> cache = SBSessionCache::create(main);
};

TEST_F(SBSessionCacheTest, AMembershipSignalStartsWithTheStateAndFollowsItsOwnIdOnTheMainScheduler) {
  cache->add("post-1", SBSessionCache::likeType);
  EXPECT_TRUE(cache->contains("post-1", SBSessionCache::likeType));
  // Delivers the add before anyone subscribes, so the recorder's first value is the state and not
  // this change.
  main->runAll();
  EventRecorder liked;
  liked.record(cache->idChanged("post-1", SBSessionCache::likeType));
  EXPECT_EQ(liked.values(), list({true}));

  // Only the first of these three concerns the recorder; the others differ in id or in type and
  // must not reach it.
  cache->remove("post-1", SBSessionCache::likeType);
  cache->add("post-2", SBSessionCache::likeType);
  cache->add("post-1", SBSessionCache::followType);
  EXPECT_EQ(liked.values(), list({true}));  // nothing until the main scheduler runs
  main->runAll();
  EXPECT_EQ(liked.values(), list({true, false}));

  // A type the cache does not know is ignored: nothing is stored and nothing is queued.
  cache->add("post-1", "bookmark");
  EXPECT_FALSE(cache->contains("post-1", "bookmark"));
  EXPECT_EQ(main->pendingCount(), 0);
}

TEST_F(SBSessionCacheTest, AChangeOnItsWayToTheMainSchedulerIsToldOnce) {
  EventRecorder early;
  early.record(cache->idChanged("p", SBSessionCache::followType));
  cache->add("p", SBSessionCache::followType);
  EventRecorder late;
  late.record(cache->idChanged("p", SBSessionCache::followType));
  main->runAll();
  EXPECT_EQ(early.values(), list({false, true}));
  // The late subscriber starts with false although the add is already made, because that change is
  // still queued. Starting with true would tell it the same change twice.
  EXPECT_EQ(late.values(), list({false, true}));
}

TEST_F(SBSessionCacheTest, ClearingForgetsIdsAndItemsButSendsNothing) {
  cache->add("p", SBSessionCache::followType);
  cache->cacheItem(QVariant("payload"), SBSessionCache::pushKey);
  main->runAll();
  EventRecorder before;
  before.record(cache->idChanged("p", SBSessionCache::followType));

  cache->clear();
  main->runAll();
  // The earlier subscriber still ends on true, while a new one starts with false.
  EXPECT_EQ(before.values(), list({true}));
  EXPECT_FALSE(cache->getItemForKey(SBSessionCache::pushKey).isValid());
  EventRecorder after;
  after.record(cache->idChanged("p", SBSessionCache::followType));
  EXPECT_EQ(after.values(), list({false}));
}

TEST_F(SBSessionCacheTest, APendingItemIsTakenOnce) {
  cache->cacheItem(QVariant("payload"), SBSessionCache::pushKey);
  // Getting leaves the item in place; taking removes it, so the second take finds nothing.
  EXPECT_EQ(cache->getItemForKey(SBSessionCache::pushKey), "payload");
  EXPECT_EQ(cache->takeItemForKey(SBSessionCache::pushKey), "payload");
  EXPECT_FALSE(cache->takeItemForKey(SBSessionCache::pushKey).isValid());
}

TEST_F(SBSessionCacheTest, AFailedRequestRollsItsChangeBackAndSubscribersSeeBothSteps) {
  EventRecorder liked;
  liked.record(cache->idChanged("post-1", SBSessionCache::likeType));
  const SBSessionCache::Change like = cache->change("post-1", SBSessionCache::likeType, true);
  EXPECT_TRUE(cache->contains("post-1", SBSessionCache::likeType));
  cache->rollback(like);
  EXPECT_FALSE(cache->contains("post-1", SBSessionCache::likeType));
  main->runAll();
  EXPECT_EQ(liked.values(), list({false, true, false}));

  cache->add("p", SBSessionCache::followType);
  // Rolling back works in the other direction too: undoing a removal puts the id back.
  cache->rollback(cache->change("p", SBSessionCache::followType, false));
  EXPECT_TRUE(cache->contains("p", SBSessionCache::followType));
}

TEST_F(SBSessionCacheTest, CountsNeverGoBelowZero) {
  struct Case {
    std::optional<qint64> count;
    std::optional<qint64> up;
    std::optional<qint64> down;
  };
  // A missing count stays missing, and a negative one is treated as 0 first: -3 goes up to 1 and
  // down to 0.
  for (const Case& c : {Case{std::nullopt, std::nullopt, std::nullopt}, Case{0, 1, 0}, Case{5, 6, 4}, Case{-3, 1, 0}}) {
    EXPECT_EQ(SBSessionCache::incrementedCount(c.count), c.up) << c.count.value_or(-99);
    EXPECT_EQ(SBSessionCache::decrementedCount(c.count), c.down) << c.count.value_or(-99);
  }
}

TEST_F(SBSessionCacheTest, ChangesFromManyThreadsAreAllKeptAndDeliveredInOrder) {
  EventRecorder shared;
  shared.record(cache->idChanged("shared", SBSessionCache::likeType));
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < 200; ++i) {
        cache->add(QString("t%1-%2").arg(t).arg(i), SBSessionCache::likeType);
        cache->add("shared", SBSessionCache::likeType);
        cache->remove("shared", SBSessionCache::likeType);
      }
    });
  }
  // All threads are joined before the scheduler runs, so the queue already holds every change.
  for (auto& thread : threads) thread.join();
  main->runAll();
  for (int t = 0; t < 8; ++t) EXPECT_TRUE(cache->contains(QString("t%1-199").arg(t), SBSessionCache::likeType));
  const QVariantList values = shared.values();
  // One starting value plus 8 threads × 200 rounds × 2 changes makes 3201; an add is delivered
  // even if another thread had just added the id.
  ASSERT_EQ(values.size(), 1 + 8 * 200 * 2);
  // Each thread ends with a remove, so whichever comes last leaves the id absent.
  EXPECT_EQ(values.last(), false);
  EXPECT_FALSE(cache->contains("shared", SBSessionCache::likeType));
}

}  // namespace
