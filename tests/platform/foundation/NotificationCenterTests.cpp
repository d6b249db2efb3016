/*
 * Checks whom a notification reaches, what it carries and when delivery ends. An observer gives a
 * name and may narrow it to one sender or choose a queue: without a queue its callback has run by
 * the time post returns, with one it runs later on that queue. The token from addObserver keeps
 * the observation going, and dropping it ends delivery.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

using platform::foundation::DispatchQueue;
using platform::foundation::Notification;
using platform::foundation::NotificationCenter;

TEST(NotificationCenter, DeliversByNameAndSender) {
  NotificationCenter center;
  int a = 0;
  int b = 0;
  int any = 0;
  // Both senders hold 0, so only their addresses tell them apart; matching by value would make a
  // and b 2.
  const int senderA = 0;
  const int senderB = 0;
  auto onA = center.addObserver("changed", &senderA, nullptr, [&](const Notification&) { ++a; });
  auto onB = center.addObserver("changed", &senderB, nullptr, [&](const Notification&) { ++b; });
  auto onAny = center.addObserver("changed", nullptr, nullptr, [&](const Notification&) { ++any; });
  auto other = center.addObserver("other", nullptr, nullptr, [&](const Notification&) { ADD_FAILURE(); });

  center.post("changed", &senderA);
  center.post("changed", &senderB);
  // A post without a sender reaches only the observer that named none, which makes its count 3.
  center.post("changed");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(any, 3);
}

TEST(NotificationCenter, CarriesObjectAndUserInfo) {
  NotificationCenter center;
  Notification received;
  auto token = center.addObserver("n", nullptr, nullptr, [&](const Notification& n) { received = n; });
  center.post(Notification{"n", nullptr, 0, {{"key", "value"}}});
  EXPECT_EQ(received.object.toInt(), 0);
  // toInt() gives 0 for an empty QVariant too, so this is what shows that the 0 was carried over.
  EXPECT_TRUE(received.object.isValid());
  EXPECT_EQ(received.userInfo.value("key").toString(), "value");
}

TEST(NotificationCenter, DestroyingTheTokenStopsDelivery) {
  NotificationCenter center;
  int calls = 0;
  auto token = center.addObserver("n", nullptr, nullptr, [&](const Notification&) { ++calls; });
  center.post("n");
  token.reset();
  center.post("n");
  EXPECT_EQ(calls, 1);
}

// At exit the default center and a process-wide owner of an observation are
// destroyed in either order.
TEST(NotificationCenter, AnObservationMayOutliveItsCenter) {
  auto center = std::make_unique<NotificationCenter>();
  auto token = center->addObserver("n", nullptr, nullptr, [](const Notification&) { ADD_FAILURE(); });
  center.reset();
  // Released after the center is gone, so the token must not reach back into it.
  token.reset();
}

TEST(NotificationCenter, QueuedObserverRunsLaterOnItsQueueAndNotAfterRemoval) {
  NotificationCenter center;
  int calls = 0;
  bool onMain = false;
  auto token = center.addObserver("n", nullptr, &DispatchQueue::main(), [&](const Notification&) {
    ++calls;
    onMain = DispatchQueue::main().isCurrent();
  });
  // Posted off the main thread; the callback still runs on it, so the plain counters are written
  // and read on one thread.
  DispatchQueue::global().async([&] { center.post("n"); });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return calls == 1; }));
  EXPECT_TRUE(onMain);

  center.post("n");  // queued, then removed before the main queue runs it
  token.reset();
  // Gives the main queue its turn, so an unchanged count means the queued call was dropped and not
  // just late.
  testsupport::runLoopFor(0.05);
  EXPECT_EQ(calls, 1);
}
