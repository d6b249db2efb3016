#include "SonbrixKit/core/analytics/QXAEventStore.h"
#include "SonbrixKit/core/analytics/QXAIdentificationStore.h"
#include "SonbrixKit/core/foundation/SBCache.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<QXAEvent> event(const QString& action) {
  auto made = std::make_shared<QXAEvent>();
  made->actionType = action;
  made->properties = {{"postId", action + "-post"}};
  made->deviceNew = true;
  return made;
}

QStringList actions(const QList<std::shared_ptr<QXAEvent>>& events) {
  QStringList names;
  for (const auto& queued : events) names << queued->actionType;
  return names;
}

class QXAEventStoreTest : public testsupport::TemporaryHomeTest {
 protected:
  SBCache cache{false};
};

}  // namespace

TEST_F(QXAEventStoreTest, AFullQueueDropsItsOldestEventsAndNoLimitMeansTenThousand) {
  EXPECT_EQ(QXAEventStore(cache, 0).limit(), 10000u);
  EXPECT_EQ(QXAEventStore(cache, -5).limit(), 10000u);
  QXAEventStore store(cache, 3);
  for (const char* action : {"a", "b", "c", "d"}) store.storeEvent(event(action));
  EXPECT_EQ(actions(store.events()), (QStringList{"b", "c", "d"}));
}

TEST_F(QXAEventStoreTest, BatchesAreTakenOldestFirstAndOnlySentEventsLeaveTheQueue) {
  QXAEventStore store(cache, 0);
  for (const char* action : {"a", "b", "c"}) store.storeEvent(event(action));

  EXPECT_EQ(actions(store.nextEventBatch(2)), (QStringList{"a", "b"}));
  EXPECT_EQ(actions(store.nextEventBatch(50)), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(store.events().size(), 3);
  // Equal events count as sent, whichever object carries them.
  store.removeEvents({event("a"), event("c")});
  EXPECT_EQ(actions(store.events()), (QStringList{"b"}));
}

TEST_F(QXAEventStoreTest, TheQueueAndTheUserIdsComeBackFromTheirArchives) {
  QXAEventStore store(cache, 0);
  for (const char* action : {"a", "b"}) store.storeEvent(event(action));
  store.archive();
  QXAIdentificationStore identification(cache, "token");
  identification.setNewUserId("A");
  identification.setNewUserId("B");
  identification.archive();
  home.simulateRestart();

  SBCache reopened(false);
  QXAEventStore restored(reopened, 0);
  restored.unarchive();
  ASSERT_EQ(restored.events().size(), 2);
  EXPECT_EQ(*restored.events()[0], *event("a"));
  EXPECT_EQ(*restored.events()[1], *event("b"));
  QXAIdentificationStore restoredIds(reopened, "token");
  restoredIds.unarchive();
  EXPECT_EQ(restoredIds.userId(), "B");
  EXPECT_EQ(restoredIds.oldUserIds(), QStringList{"A"});
}

TEST_F(QXAEventStoreTest, ANewUserIdLinksTheFormerOneAndSigningOutStartsAnAnonymousUser) {
  QXAIdentificationStore store(cache, "token");
  EXPECT_TRUE(store.linkedUserIds().isEmpty());
  store.setNewUserId("A");
  store.setNewUserId("B");
  store.setNewUserId("B");
  EXPECT_EQ(store.currentUserId(), "B");
  EXPECT_EQ(store.linkedUserIds(),
            (QVariantList{QVariantMap{{"oldUserId", "A"}, {"newUserId", "B"}, {"appId", "token"}}}));

  store.setNewUserId(QString());
  EXPECT_EQ(store.currentUserId().size(), 36);
  EXPECT_NE(store.currentUserId(), "B");
  EXPECT_TRUE(store.oldUserIds().isEmpty());
}
