#include "platform/foundation/ApplicationTeardown.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using platform::foundation::ApplicationTeardown;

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
