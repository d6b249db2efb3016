/*
 * Sends one request to a local HTTP server while the application is inactive and the device counts
 * as backgrounded, then checks that no progress call comes through until activation and that the
 * final one, with progress 1.0, arrives exactly once.
 */
#include "platform/ui/controllers/Application.h"
#include "studio/common/QXDevice.h"
#include "studio/songs/SBMusicURLConnection.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

using platform::ui::Application;

TEST(SBMusicURLConnectionTest, AFinalCallWhileInactiveArrivesOnceOnActivation) {
  Application::resetShared();
  testsupport::LocalHttpServer server;
  server.serve("/song", "bytes");
  QList<double> calls;
  SBMusicURLConnection connection;
  Application::shared().setApplicationState(Application::State::Inactive);
  QXDevice::setIsBackgrounded(true);
  connection.sendAsynchronousRequest({server.url("/song")},
                                     [&](const QVariant&, const auto&, double progress) { calls << progress; });
  testsupport::runLoopFor(0.5);
  EXPECT_TRUE(calls.isEmpty());

  QXDevice::setIsBackgrounded(false);
  Application::shared().setApplicationState(Application::State::Active);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return calls.contains(1.0); }));
  // Leaves time for a second final call to turn up before the calls are counted.
  testsupport::runLoopFor(0.2);
  EXPECT_EQ(calls.count(1.0), 1);
  Application::resetShared();
}
