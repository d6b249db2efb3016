/*
 * Loads local files and loopback addresses through PageLoader and checks the order in which its
 * handlers run and the error code that each failure carries. The fixture's handlers turn the calls
 * into a list of stage names and keep the last page and error. The calls arrive through the event
 * loop, so a test starts a load, runs the loop until the expected stage appears and then compares.
 */
#include "platform/net/PageLoader.h"
#include "platform/net/URLError.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QFile>

#include <gtest/gtest.h>

using platform::foundation::Error;
using platform::net::PageLoader;

namespace {
class PageLoaderTest : public testsupport::TemporaryHomeTest {
 protected:
  PageLoader loader;
  QStringList stages;
  Error failure;
  PageLoader::Page page;

  // The handlers write into the fixture through this, so several loads, or a second loader, can
  // share one record. A failure's stage name says whether it came before or after the commit.
  PageLoader::Handlers recording() {
    return {[this] { stages << "committed"; },
            [this](const PageLoader::Page& p) {
              page = p;
              stages << "finished";
            },
            [this](const Error& error, bool afterCommit) {
              failure = error;
              stages << (afterCommit ? "failed after commit" : "failed before commit");
            }};
  }
  QUrl writePage(const QString& name, const QByteArray& html) {
    QFile file(home.path() + "/" + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(html);
    return QUrl::fromLocalFile(file.fileName());
  }
};
}  // namespace

TEST_F(PageLoaderTest, ALoadCommitsThenFinishesWithTheDocument) {
  const QUrl url = writePage("a.html", "<html><title>A</title><body>Hello</body></html>");
  loader.load(url, recording());
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return stages.contains("finished"); }));
  EXPECT_EQ(stages, QStringList({"committed", "finished"}));
  EXPECT_TRUE(page.data.contains("Hello"));
  EXPECT_FALSE(loader.isLoading());
}

TEST_F(PageLoaderTest, FailuresSayWhetherAnythingArrivedAndCancelsUseTheCancelledCode) {
  loader.load(QUrl::fromLocalFile(home.path() + "/missing.html"), recording());
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !stages.isEmpty(); }));
  EXPECT_EQ(stages, QStringList({"failed before commit"}));
  EXPECT_EQ(failure.domain, platform::net::urlErrorDomain);
  // A missing file must not look like a cancelled load, which a caller may want to ignore.
  EXPECT_FALSE(platform::net::isURLError(failure, platform::net::URLErrorCode::Cancelled));

  stages.clear();
  // No event loop runs between the two loads, so the first is still pending when the second
  // replaces it. Its cancellation is reported first, and the second load then finishes without
  // touching the stored failure.
  loader.load(QUrl(QStringLiteral("http://127.0.0.1:9/")), recording());
  loader.load(writePage("b.html", "<p>B</p>"), recording());  // replaces the first load
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return stages.contains("finished"); }));
  EXPECT_EQ(stages.first(), "failed before commit");
  EXPECT_TRUE(platform::net::isURLError(failure, platform::net::URLErrorCode::Cancelled));
}

TEST_F(PageLoaderTest, APageThatStaysSilentTimesOutRatherThanLookingCancelled) {
  testsupport::LocalHttpServer server;
  server.serve("/silent", {200, "<p>late</p>", testsupport::LocalHttpServer::Length::Announced, 1});
  // The loader waits 0.2 seconds while the server holds its answer back for 1 second, so the
  // time-out comes first.
  PageLoader impatient(0.2);
  impatient.load(server.url("/silent"), recording());
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !stages.isEmpty(); }));
  EXPECT_EQ(stages, QStringList({"failed before commit"}));
  EXPECT_TRUE(platform::net::isURLError(failure, platform::net::URLErrorCode::TimedOut))
      << failure.description().toStdString();
}

TEST_F(PageLoaderTest, APageLargerThanAnyPageFailsInsteadOfFillingMemory) {
  // One byte past the limit, the smallest size that has to fail.
  const QUrl url = writePage("huge.html", QByteArray(PageLoader::maximumPageBytes + 1, 'x'));
  loader.load(url, recording());
  // Waits for either kind of failure, since the test leaves open whether the load commits before
  // it passes the limit.
  ASSERT_TRUE(
      testsupport::runLoopUntil([&] { return !stages.filter("failed").isEmpty(); }, testsupport::patientWaitSeconds));
  EXPECT_TRUE(platform::net::isURLError(failure, platform::net::URLErrorCode::DataLengthExceedsMaximum));
  EXPECT_FALSE(stages.contains("finished"));
}
