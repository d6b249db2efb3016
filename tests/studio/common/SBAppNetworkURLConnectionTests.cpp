/*
 * Runs a URL connection against a local HTTP server and judges it by the calls its handler
 * receives. One handler serves for progress and for the end: a call with progress of 1 or more is
 * final, whether it brings data, a file or an error. A test sends a request with recorder(), which
 * appends to the shared call list, then lets finish() turn the run loop until a final call has
 * come.
 */
#include "studio/common/SBAppNetworkURLConnection.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using platform::foundation::Error;
using testsupport::LocalHttpServer;

namespace {

struct ConnectionCall {
  QVariant result;
  std::optional<Error> error;
  double progress;
};

class URLConnectionTest : public testsupport::TemporaryHomeTest {
 protected:
  LocalHttpServer server;
  QList<ConnectionCall> calls;

  // The handler captures the fixture and must not outlive it; the connections are locals of the
  // test bodies and go first.
  SBAppNetworkURLConnection::CompletionHandler recorder() {
    return [this](const QVariant& result, const std::optional<Error>& error, double progress) {
      calls << ConnectionCall{result, error, progress};
    };
  }
  void finish() {
    ASSERT_TRUE(testsupport::runLoopUntil([this] {
      return std::any_of(calls.begin(), calls.end(), [](const auto& call) { return call.progress >= 1; });
    }));
    // Keeps the loop turning after the first final call, so that a second one would still be
    // counted by finalCalls().
    testsupport::runLoopFor(0.4);
  }
  qsizetype finalCalls() const {
    return std::count_if(calls.begin(), calls.end(), [](const auto& call) { return call.progress >= 1; });
  }
};

}  // namespace

TEST_F(URLConnectionTest, AnUnknownLengthIsCountedAgainstOneMebibyteAndProgressStaysBelowTheCapUntilTheEnd) {
  // 1.5 MiB exceeds the length assumed for the count, so a plain ratio would climb to 1.5 and the
  // cap has to hold.
  const QByteArray body(1536 * 1024, 'x');
  server.serve("/stream", {200, body, LocalHttpServer::Length::Unannounced});
  SBAppNetworkURLConnection connection;
  connection.sendAsynchronousRequest({server.url("/stream")}, recorder());
  finish();
  ASSERT_GE(calls.size(), 2);
  EXPECT_EQ(finalCalls(), 1);
  EXPECT_EQ(calls.last().progress, 1.0);
  EXPECT_EQ(calls.last().result.toByteArray(), body);
  for (qsizetype i = 0; i + 1 < calls.size(); ++i) {
    EXPECT_LE(calls[i].progress, double(0.95f));
    if (i > 0) {
      EXPECT_GE(calls[i].progress, calls[i - 1].progress);
    }
  }
  // This is 0.95f widened to double; an exact comparison with the double 0.95 would fail.
  EXPECT_EQ(calls[calls.size() - 2].progress, 0.949999988079071);
}

TEST_F(URLConnectionTest, ADownloadCreatesItsFileAndEndsOnceWithTheFile) {
  server.serve("/song", "0123456789");
  const QUrl file = QUrl::fromLocalFile(home.path() + "/song.dat");
  SBAppNetworkURLConnection connection;
  connection.sendAsynchronousDownloadRequest({server.url("/song")}, file, recorder());
  finish();
  EXPECT_EQ(finalCalls(), 1);
  EXPECT_EQ(calls.last().result.toUrl(), file);
  EXPECT_FALSE(calls.last().error);
  QFile written(home.path() + "/song.dat");
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), "0123456789");

  // Otherwise finish() would be satisfied at once by the final call of the first download.
  calls.clear();
  connection.sendAsynchronousDownloadRequest({server.url("/none")}, file, recorder());
  finish();
  EXPECT_EQ(finalCalls(), 1);
  ASSERT_TRUE(calls.last().error);
  // The failed download leaves no file, not even the one the first download wrote to this path.
  EXPECT_FALSE(QFile::exists(home.path() + "/song.dat"));
}

TEST_F(URLConnectionTest, ACancelledOrReplacedRequestCallsNothingMore) {
  server.serve("/slow", {200, "old", LocalHttpServer::Length::Announced, 0.3});
  server.serve("/fast", "new");
  SBAppNetworkURLConnection connection;
  connection.sendAsynchronousRequest({server.url("/slow")}, recorder());
  testsupport::runLoopFor(0.05);
  connection.cancelRequest();
  testsupport::runLoopFor(0.5);
  EXPECT_TRUE(calls.isEmpty());

  // No cancelRequest() comes between the two requests: starting the second on the same connection
  // must be enough to silence the first.
  connection.sendAsynchronousRequest({server.url("/slow")}, [](const QVariant&, const auto&, double) {
    ADD_FAILURE() << "the replaced request reached its handler";
  });
  testsupport::runLoopFor(0.05);
  connection.sendAsynchronousRequest({server.url("/fast")}, recorder());
  finish();
  testsupport::runLoopFor(0.4);
  EXPECT_EQ(finalCalls(), 1);
  EXPECT_EQ(calls.last().result.toByteArray(), "new");
}
