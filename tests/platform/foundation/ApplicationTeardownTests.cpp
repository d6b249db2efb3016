#include "platform/foundation/ApplicationTeardown.h"
#include "platform/foundation/DispatchQueue.h"
#include "tests/support/CompletionFlag.h"

#include <QCryptographicHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>

using platform::foundation::ApplicationTeardown;
using platform::foundation::DispatchQueue;

// A holder's release that hands its object to deferred deletion: with no event loop
// to come, the teardown itself frees it, or nothing would.
TEST(ApplicationTeardown, RunsTheReleasesLatestFirstAndFreesWhatTheyLeaveToDeferredDeletion) {
  const auto order = std::make_shared<QStringList>();
  const QPointer<QObject> held = new QObject;
  ApplicationTeardown::add([order] { order->append("made first"); });
  ApplicationTeardown::add([order, held] {
    order->append("made second");
    if (held) held->deleteLater();
  });

  { const ApplicationTeardown teardown; }

  EXPECT_EQ(*order, (QStringList{"made second", "made first"}));
  EXPECT_TRUE(held.isNull());
}

namespace {
// What the queues did, shared with work and a release that outlive the test.
struct QueuedWorkDone {
  static constexpr int items = 40;
  std::atomic<int> held = 0;
  std::atomic<int> dropped = 0;
  std::atomic<int> pooled = 0;
  std::atomic<int> handedByTheRelease = 0;
  std::array<int, 3> seenByTheRelease{};
  std::weak_ptr<DispatchQueue> heldQueue;
};

// A file's worth of work: the queue is still at it when the thread that handed it goes on.
void hashSomeData() { QCryptographicHash::hash(QByteArray(256 * 1024, 'x'), QCryptographicHash::Sha256); }
}  // namespace

// Work that outlives the teardown runs while the program's statics are destroyed: the
// teardown waits for what the serial queues (one whose queue is already gone too) and
// the global pool were handed before its releases, and for what the releases hand them.
TEST(ApplicationTeardown, FinishesTheQueuesWorkBeforeTheReleasesAndWhatTheyHandThemBeforeItEnds) {
  const auto done = std::make_shared<QueuedWorkDone>();
  const auto held = DispatchQueue::serial(QStringLiteral("test.teardown.held"));
  done->heldQueue = held;
  auto dropped = DispatchQueue::serial(QStringLiteral("test.teardown.dropped"));
  const testsupport::CompletionFlag started;
  const auto gate = std::make_shared<std::atomic<bool>>(false);
  dropped->async([started, gate] {
    started.set();
    while (!gate->load()) QThread::yieldCurrentThread();
  });
  for (int item = 0; item < QueuedWorkDone::items; ++item) {
    held->async([done] {
      hashSomeData();
      ++done->held;
    });
    dropped->async([done] {
      hashSomeData();
      ++done->dropped;
    });
    DispatchQueue::global().async([done] {
      hashSomeData();
      ++done->pooled;
    });
  }
  const bool firstItemRuns = started.wait();
  // Gone while its first item runs: its thread finishes the rest on its own.
  if (firstItemRuns) dropped.reset();
  gate->store(true);
  ASSERT_TRUE(firstItemRuns);
  ApplicationTeardown::add([done] {
    const auto queue = done->heldQueue.lock();
    if (!queue) return;
    done->seenByTheRelease = {done->held, done->dropped, done->pooled};
    queue->async([done] {
      hashSomeData();
      ++done->handedByTheRelease;
    });
  });

  { const ApplicationTeardown teardown; }

  constexpr int all = QueuedWorkDone::items;
  EXPECT_EQ(done->seenByTheRelease, (std::array{all, all, all})) << "held, dropped, pooled";
  EXPECT_EQ(done->handedByTheRelease, 1);
}
