/*
 * Exercises URLSession's data, download and upload tasks against small servers on the loopback
 * interface, from plain success to redirects, cancellation, size limits, time-outs and memory use.
 * A test sets up answers by path, starts a task with the recorder's handlers and runs the event
 * loop until the final call, because results are not delivered while the starting call is still
 * running. It then checks the recorded calls, the file on disk and often the requests the server
 * saw. Two things hold throughout: a task ends with a single result, or with none when cancelled,
 * and a failed download leaves no file.
 */
#include "platform/foundation/ApplicationTeardown.h"
#include "platform/net/URLError.h"
#include "platform/net/URLSession.h"
#include "platform/net/URLSessionTask.h"
#include "tests/support/CloseDelimitedHttpServer.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

using platform::net::TransferProgress;
using platform::net::URLErrorCode;
using platform::net::URLRequest;
using platform::net::URLResult;
using platform::net::URLSession;
using testsupport::LocalHttpServer;

namespace {

// Fills the buffer with a sequence that repeats every 251 bytes: positions 0, 1 and 2 hold 0, 7
// and 14, and position 36 holds 252 % 251 = 1. As 251 is a prime, a block lost, doubled or moved
// by a power of two does not line up with the pattern again, and the comparison fails.
QByteArray pattern(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i) bytes[i] = char(i * 7 % 251);
  return bytes;
}

// A file that is missing or cannot be opened reads as empty, so comparing it with a body that is
// not empty fails.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records every call a task makes.
struct Recorder {
  QList<TransferProgress> progress;
  QList<URLResult> results;

  // The handlers hold the recorder's address, so the recorder must stay alive until its task has
  // ended or been cancelled.
  URLSession::ProgressHandler onProgress() {
    return [this](const TransferProgress& p) { progress << p; };
  }
  URLSession::Completion onResult() {
    return [this](const URLResult& r) { results << r; };
  }
  // Waits for the final call, then a little longer to catch a second one.
  bool finish() {
    // The return value tells whether a result came at all. How many came is left to the caller,
    // which compares the size of the list with 1 after the extra wait.
    const bool ended = testsupport::runLoopUntil([this] { return !results.isEmpty(); });
    testsupport::runLoopFor(0.1);
    return ended;
  }
};

class URLSessionTest : public testsupport::TemporaryHomeTest {
 protected:
  URLSession session;
  LocalHttpServer server;
  Recorder recorder;

  QString filePath(const QString& name) const { return home.path() + "/" + name; }
  void download(const QString& path, const QString& file) {
    session.downloadTask({server.url(path)}, file, recorder.onProgress(), recorder.onResult());
  }
};

}  // namespace

TEST(TransferProgressTest, UnknownLengthsCountAgainstOneMebibyteAndNoFractionPassesTheCap) {
  // An expected length of -1 stands for an unknown one: 524288 bytes against 1048576 give 0.5, and
  // 3000000 bytes would pass 1 and are cut to the cap. With a known length, 250 of 1000 gives
  // 0.25. An empty body, 0 of 0, gives the cap and no division by zero.
  const struct {
    qint64 bytes, expected;
    float cap;
    // The comparison is exact, so the capped rows repeat the cap as a float. The double 0.95 is
    // not the same number as 0.95f.
    double fraction;
  } cases[] = {
      {524288, -1, 0.95f, 0.5}, {1048576, -1, 0.95f, 0.95f}, {3000000, -1, 0.95f, 0.95f},
      {250, 1000, 0.99f, 0.25}, {1000, 1000, 0.99f, 0.99f},  {0, 0, 0.99f, 0.99f},
  };
  for (const auto& c : cases) {
    const TransferProgress progress{c.bytes, c.expected};
    EXPECT_EQ(progress.fraction(c.cap), c.fraction) << c.bytes << " of " << c.expected << " capped at " << c.cap;
  }
}

TEST(URLSessionPolicyTest, OnlySecureAddressesOrTheLoopbackInterfaceArePermitted) {
  // Plain http is accepted for the loopback addresses and localhost alone, and the host has to
  // match as a whole: 127.0.0.1.example.com merely begins like a loopback address. Being on
  // loopback does not admit another scheme such as ftp, and https still needs a host.
  const struct {
    const char* url;
    bool permitted;
  } cases[] = {
      {"https://media.example.com/a.mp4", true},
      {"http://media.example.com/a.mp4", false},
      {"http://127.0.0.1:8080/a", true},
      {"http://[::1]/a", true},
      {"http://localhost/a", true},
      {"http://127.0.0.1.example.com/a", false},
      {"ftp://127.0.0.1/a", false},
      {"file:///etc/passwd", false},
      {"https:///nohost", false},
  };
  for (const auto& c : cases) EXPECT_EQ(URLSession::isPermittedURL(QUrl(c.url)), c.permitted) << c.url;
}

TEST_F(URLSessionTest, ADataTaskDeliversTheBodyOnceWithProgressThatNeverFalls) {
  const QByteArray body = pattern(300000);
  server.serve("/body", body);
  session.dataTask({server.url("/body")}, recorder.onProgress(), recorder.onResult());
  ASSERT_TRUE(recorder.finish());
  ASSERT_EQ(recorder.results.size(), 1);
  const URLResult& result = recorder.results.first();
  EXPECT_FALSE(result.error) << result.error->description().toStdString();
  EXPECT_EQ(result.statusCode, 200);
  EXPECT_EQ(result.data, body);
  ASSERT_FALSE(recorder.progress.isEmpty());
  // Progress may repeat a value but must not go back, or a progress bar would jump.
  for (qsizetype i = 1; i < recorder.progress.size(); ++i) {
    EXPECT_GE(recorder.progress[i].bytes, recorder.progress[i - 1].bytes);
  }
  EXPECT_EQ(recorder.progress.last().bytes, body.size());
  EXPECT_EQ(recorder.progress.last().expected, body.size());
}

TEST_F(URLSessionTest, ADownloadReplacesALongerFileWhole) {
  const QString file = filePath("song.dat");
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file has 5000 bytes and the new body 10. Writing over it without cutting it short
    // would leave 4990 old bytes at the end.
    old.write(pattern(5000).replace(0, 1, "X"));
  }
  server.serve("/short", "0123456789");
  download("/short", file);
  ASSERT_TRUE(recorder.finish());
  ASSERT_EQ(recorder.results.size(), 1);
  EXPECT_FALSE(recorder.results.first().error);
  EXPECT_EQ(readFile(file), "0123456789");
}

TEST_F(URLSessionTest, ADownloadOfUnannouncedLengthReportsAgainstTheEstimateAndEndsWithTheWholeFile) {
  // One and a half times the 1 MiB that stands in for an unknown length, so the last fraction
  // would be 1.5 and has to stop at the cap.
  const QByteArray body = pattern(1536 * 1024);
  server.serve("/chunked", {200, body, LocalHttpServer::Length::Unannounced});
  const QString file = filePath("chunked.dat");
  download("/chunked", file);
  ASSERT_TRUE(recorder.finish());
  ASSERT_EQ(recorder.results.size(), 1);
  EXPECT_FALSE(recorder.results.first().error);
  EXPECT_EQ(readFile(file), body);
  ASSERT_FALSE(recorder.progress.isEmpty());
  EXPECT_EQ(recorder.progress.last().expected, -1);
  EXPECT_EQ(recorder.progress.last().fraction(0.95f), 0.95f);
}

TEST_F(URLSessionTest, FailedTransfersEndOnceWithAnErrorAndLeaveNoFile) {
  server.serve("/missing", {404, "no such post"});
  server.serve("/broken", {200, pattern(4000), LocalHttpServer::Length::Truncated});
  // The redirect leads to plain http outside loopback, so the session's address rule has to apply
  // to redirect targets as well as to the address first asked for.
  server.serve("/moved", {302, {}, LocalHttpServer::Length::Announced, 0, {{"Location", "http://93.184.216.34/a"}}});
  const struct {
    const char* path;
    int code;
  } cases[] = {
      {"/missing", int(platform::net::URLErrorCode::BadServerResponse)},
      {"/broken", 0},
      {"/moved", int(platform::net::URLErrorCode::AppTransportSecurityRequiresSecureConnection)},
  };
  for (const auto& c : cases) {
    const QString file = filePath("target.dat");
    // Puts a file in place beforehand, so its absence afterwards shows that a failed download also
    // removes what was there before it.
    QFile(file).open(QIODevice::WriteOnly);
    recorder = {};
    download(c.path, file);
    ASSERT_TRUE(recorder.finish()) << c.path;
    ASSERT_EQ(recorder.results.size(), 1) << c.path;
    ASSERT_TRUE(recorder.results.first().error) << c.path;
    EXPECT_EQ(recorder.results.first().error->domain, platform::net::urlErrorDomain);
    // A code of 0 leaves the exact code open; for the truncated body just the presence of an error
    // and its domain are checked.
    if (c.code != 0) {
      EXPECT_EQ(recorder.results.first().error->code, c.code) << c.path;
    }
    EXPECT_FALSE(QFile::exists(file)) << c.path;
  }
  // The recorder still holds the last case, the refused redirect. Its result keeps the status of
  // the answer that asked for the redirect.
  EXPECT_EQ(recorder.results.first().statusCode, 302);
}

TEST_F(URLSessionTest, ABodyLargerThanTheLimitFailsInsteadOfFillingMemory) {
  server.serve("/large", {200, pattern(200000), LocalHttpServer::Length::Unannounced});
  // The last argument limits the body to 50000 bytes. The server does not announce its 200000, so
  // the limit has to be applied to the bytes as they are counted in.
  session.dataTask({server.url("/large")}, recorder.onProgress(), recorder.onResult(), 50000);
  ASSERT_TRUE(recorder.finish());
  ASSERT_EQ(recorder.results.size(), 1);
  ASSERT_TRUE(recorder.results.first().error);
  EXPECT_EQ(recorder.results.first().error->code, int(platform::net::URLErrorCode::DataLengthExceedsMaximum));
  // The part received before the limit is dropped, so a caller cannot take it for a whole body.
  EXPECT_TRUE(recorder.results.first().data.isEmpty());
}

TEST_F(URLSessionTest, AnAddressThatIsNotSecureFailsAfterTheCallReturnsWithoutAnyRequest) {
  session.dataTask({QUrl("http://media.example.com/a")}, recorder.onProgress(), recorder.onResult());
  // Even an address refused outright must not call back from inside dataTask, so a caller can
  // store the returned task before any handler runs.
  EXPECT_TRUE(recorder.results.isEmpty());
  ASSERT_TRUE(recorder.finish());
  ASSERT_EQ(recorder.results.size(), 1);
  EXPECT_EQ(recorder.results.first().error->code,
            int(platform::net::URLErrorCode::AppTransportSecurityRequiresSecureConnection));
}

TEST_F(URLSessionTest, ACancelledTaskCallsNothingAndRemovesItsFileWhileALaterOneEndsNormally) {
  server.serve("/slow", {200, "old", LocalHttpServer::Length::Announced, 0.3});
  server.serve("/fast", "new");
  Recorder old;
  const QString file = filePath("cancelled.dat");
  auto task = session.downloadTask({server.url("/slow")}, file, old.onProgress(), old.onResult());
  // Long enough to get the request going, and well short of the 0.3 seconds after which the server
  // answers.
  testsupport::runLoopFor(0.05);
  task->cancel();
  // Checked without running the event loop: the task has stopped and its file is gone by the time
  // cancel returns.
  EXPECT_FALSE(task->isRunning());
  EXPECT_FALSE(QFile::exists(file));
  session.dataTask({server.url("/fast")}, recorder.onProgress(), recorder.onResult());
  ASSERT_TRUE(recorder.finish());
  // Runs past the moment of the slow answer, so a call that cancelling failed to stop would show
  // up in the old recorder.
  testsupport::runLoopFor(0.5);
  EXPECT_TRUE(old.results.isEmpty());
  EXPECT_TRUE(old.progress.isEmpty());
  ASSERT_EQ(recorder.results.size(), 1);
  EXPECT_EQ(recorder.results.first().data, "new");
}

TEST_F(URLSessionTest, ARedirectWithinTheRulesIsFollowedAndTheResultNamesWhereItEnded) {
  server.serve("/new", "moved body");
  server.serve(
      "/old", {302, {}, LocalHttpServer::Length::Announced, 0, {{"Location", server.url("/new").toString().toUtf8()}}});
  session.dataTask({server.url("/old")}, recorder.onProgress(), recorder.onResult());
  ASSERT_TRUE(recorder.finish());
  ASSERT_EQ(recorder.results.size(), 1);
  EXPECT_FALSE(recorder.results.first().error);
  // The address is where the body came from, not the one the request was made with, so a caller
  // can resolve relative links against it.
  EXPECT_EQ(recorder.results.first().url, server.url("/new"));
  EXPECT_EQ(recorder.results.first().data, "moved body");
}

TEST_F(URLSessionTest, AnUploadStreamsTheFileAndReportsTheBytesSent) {
  const QByteArray body = pattern(3 * 1024 * 1024);
  const QString file = filePath("take.mov");
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(body);
  }
  server.serve("/part", {200, R"({"ok":true})"});
  URLRequest request(server.url("/part"));
  request.method = "PUT";
  session.uploadTask(request, file, recorder.onProgress(), recorder.onResult());
  ASSERT_TRUE(recorder.finish());
  ASSERT_EQ(recorder.results.size(), 1);
  EXPECT_FALSE(recorder.results.first().error);
  EXPECT_EQ(recorder.results.first().data, R"({"ok":true})");
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests().first().method, "PUT");
  EXPECT_EQ(server.requests().first().body, body);
  ASSERT_FALSE(recorder.progress.isEmpty());
  // For an upload the progress counts the body that goes out. The short JSON answer does not add
  // to it or restart it.
  EXPECT_EQ(recorder.progress.last().bytes, body.size());
  EXPECT_EQ(recorder.progress.last().expected, body.size());
}

TEST_F(URLSessionTest, AnUploadOfARangeSendsExactlyItsBytesAgainAfterARedirect) {
  const QByteArray body = pattern(1000);
  const QString file = filePath("take.mov");
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(body);
  }
  // A 307 asks for the same method and body again, so the session has to go back to the start of
  // the range and read it a second time.
  server.serve("/old",
               {307, "", LocalHttpServer::Length::Announced, 0, {{"Location", server.url("/new").toEncoded()}}});
  server.serve("/new", {200, ""});
  URLRequest request(server.url("/old"));
  request.method = "PUT";
  // The range is an offset and a length: 350 bytes from offset 400, which are bytes 400 to 749.
  session.uploadTask(request, file, recorder.onProgress(), recorder.onResult(), {400, 350});
  ASSERT_TRUE(recorder.finish());
  EXPECT_FALSE(recorder.results.first().error);
  ASSERT_EQ(server.requests().size(), 2);
  EXPECT_EQ(server.requests()[0].body, body.mid(400, 350));
  EXPECT_EQ(server.requests()[1].body, body.mid(400, 350));
  // Progress is measured within the range and is not summed over both requests, which together
  // carried 700 bytes.
  EXPECT_EQ(recorder.progress.last().bytes, 350);
}

TEST_F(URLSessionTest, AnUploadOfAMissingFileOrRangeFailsWithoutARequest) {
  const QString file = filePath("take.mov");
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pattern(100));
  }
  // The file has 100 bytes. A range of 51 from offset 50 would end at 101, one byte past the end,
  // and an empty range at 101 starts beyond it. An empty range does not excuse a missing file
  // either. All four cases give the same error code.
  const struct {
    QString path;
    platform::net::FileRange range;
  } cases[] = {{filePath("gone.mov"), {}}, {filePath("gone.mov"), {0, 0}}, {file, {50, 51}}, {file, {101, 0}}};
  for (const auto& c : cases) {
    recorder = {};
    session.uploadTask({server.url("/part")}, c.path, recorder.onProgress(), recorder.onResult(), c.range);
    ASSERT_TRUE(recorder.finish());
    ASSERT_TRUE(recorder.results.first().error) << c.range.offset;
    EXPECT_EQ(recorder.results.first().error->code, int(platform::net::URLErrorCode::FileDoesNotExist));
  }
  // Checked once after the loop, as none of the four cases may have reached the server.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(URLSessionTest, AStatusFailureOfADataTaskCarriesTheErrorPageAndItsMediaType) {
  server.serve("/invalid", {422,
                            R"({"code":17})",
                            LocalHttpServer::Length::Announced,
                            0,
                            {{"Content-Type", "application/json; charset=utf-8"}}});
  session.dataTask({server.url("/invalid")}, recorder.onProgress(), recorder.onResult());
  ASSERT_TRUE(recorder.finish());
  const URLResult& result = recorder.results.first();
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.statusCode, 422);
  // Unlike a body past its limit, the body of an error status is kept, because it may say what was
  // wrong with the request.
  EXPECT_EQ(result.data, R"({"code":17})");
  EXPECT_EQ(result.contentType, "application/json; charset=utf-8");
  // The bytes of an error page are not reported as progress, so a failing request does not look as
  // if it were advancing.
  EXPECT_TRUE(recorder.progress.isEmpty());
}

TEST_F(URLSessionTest, CredentialsFollowARedirectOnlyToTheSameHostOverHttps) {
  // localhost is another host than 127.0.0.1, and plain http is never trusted with a credential.
  QUrl elsewhere = server.url("/landing");
  elsewhere.setHost("localhost");
  server.serve("/landing", "landed");
  server.serve("/away", {302, {}, LocalHttpServer::Length::Announced, 0, {{"Location", elsewhere.toEncoded()}}});
  server.serve("/near",
               {307, {}, LocalHttpServer::Length::Announced, 0, {{"Location", server.url("/landing").toEncoded()}}});
  // The first redirect changes the host, and the second stays on the same host but over plain
  // http. Each is enough to drop the credentials.
  for (const char* path : {"/away", "/near"}) {
    recorder = {};
    URLRequest request(server.url(path));
    request.headers = {{"Authorization", "x-token secret"}, {"X-User-Token", "user"}, {"Accept", "a/b"}};
    // Names a further header to treat as a credential. Authorization is withheld without being
    // listed here, and Accept, which is not listed, goes along.
    request.credentialHeaders << "X-User-Token";
    session.dataTask(request, recorder.onProgress(), recorder.onResult());
    ASSERT_TRUE(recorder.finish()) << path;
    ASSERT_FALSE(recorder.results.first().error) << path;
    EXPECT_EQ(recorder.results.first().data, "landed") << path;
  }
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 4);
  // Each round makes two requests, so the list reads /away, /landing, /near, /landing, and the
  // landings are at 1 and 3. Both host names lead to the same server, which is why they share one
  // list.
  for (const int landing : {1, 3}) {
    EXPECT_EQ(requests[landing].path, "/landing");
    EXPECT_TRUE(requests[landing].header("Authorization").isNull()) << landing;
    EXPECT_TRUE(requests[landing].header("X-User-Token").isNull()) << landing;
    EXPECT_EQ(requests[landing].header("Accept"), "a/b") << landing;
  }
  // Shows that the credential was sent to the first address, so its absence above is the work of
  // the redirect.
  EXPECT_EQ(requests[0].header("Authorization"), "x-token secret");
}

TEST_F(URLSessionTest, CancellingClosesTheConnectionSoTheServerStopsSending) {
  server.serve("/endless", {200, pattern(10000), LocalHttpServer::Length::Trickled});
  auto task = session.dataTask({server.url("/endless")}, recorder.onProgress(), recorder.onResult());
  // Waits until the server has the request, so that cancelling meets an answer in progress and not
  // a connection still being set up.
  ASSERT_TRUE(testsupport::runLoopUntil([this] { return server.requestCount("/endless") == 1; }));
  task->cancel();
  // Cancelling on this side is not enough. The server has to notice the closed connection, or it
  // would go on sending to nobody.
  EXPECT_TRUE(testsupport::runLoopUntil([this] { return server.abandonedAnswers() == 1; }));
  EXPECT_TRUE(recorder.results.isEmpty());
}

// A kept connection carries the requests after it until the session has opened its
// share of new TLS connections elsewhere; then the session lets go of every one at
// its next idle turn, and the next request to the kept host shakes hands anew.
TEST_F(URLSessionTest, AKeptConnectionIsReusedUntilTheSessionHasOpenedItsShareOfNewOnes) {
  const testsupport::TestTlsIdentity identity;
  identity.trustAuthority();
  LocalHttpServer keeping{&identity, 1000};
  LocalHttpServer closing{&identity};
  keeping.serve("/kept", "kept");
  closing.serve("/closed", "closed");
  // Ended before the servers, so that they need not wait out the kept connection.
  URLSession keeper;
  const auto fetch = [&keeper](const QUrl& url) {
    Recorder fetched;
    keeper.dataTask({url}, fetched.onProgress(), fetched.onResult());
    return testsupport::runLoopUntil([&] { return !fetched.results.isEmpty(); }) && !fetched.results[0].error;
  };
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(fetch(keeping.url("/kept")));
  // Three requests over one kept connection need a single handshake.
  EXPECT_EQ(keeping.handshakes(), 1);

  // The kept connection was the first of the share.
  for (int i = 2; i < URLSession::connectionsBeforeRelease; ++i) ASSERT_TRUE(fetch(closing.url("/closed")));
  // Gives the session an idle turn, at which it would let go if it had reached its share. So far
  // it has opened one fewer than connectionsBeforeRelease: the kept connection and one for each
  // fetch in the loop.
  testsupport::runLoopFor(0.05);
  ASSERT_TRUE(fetch(keeping.url("/kept")));
  EXPECT_EQ(keeping.handshakes(), 1) << "let go before its share";

  // This connection completes the share, so the next idle turn releases the kept one, and the
  // fetch after it needs a second handshake.
  ASSERT_TRUE(fetch(closing.url("/closed")));
  testsupport::runLoopFor(0.05);
  ASSERT_TRUE(fetch(keeping.url("/kept")));
  EXPECT_EQ(keeping.handshakes(), 2);
}

// At the program's end the shared session lets go of its transfers and connections
// while the application is still there; a use after that gets a session afresh.
TEST_F(URLSessionTest, TheSharedSessionEndsWithTheApplicationAndALaterUseStartsAnother) {
  server.serve("/endless", {200, pattern(10000), LocalHttpServer::Length::Trickled});
  server.serve("/fast", "new");
  Recorder ended;
  // The handle is held past the teardown, so the test can ask the task about its state after the
  // shared session has gone.
  auto task = URLSession::shared().dataTask({server.url("/endless")}, ended.onProgress(), ended.onResult());
  ASSERT_TRUE(testsupport::runLoopUntil([this] { return server.requestCount("/endless") == 1; }));

  { const platform::foundation::ApplicationTeardown teardown; }

  // The teardown object was created and destroyed in the block above, and the task has to be
  // stopped by then without any turn of the event loop.
  EXPECT_FALSE(task->isRunning());
  EXPECT_TRUE(testsupport::runLoopUntil([this] { return server.abandonedAnswers() == 1; }));
  URLSession::shared().dataTask({server.url("/fast")}, recorder.onProgress(), recorder.onResult());
  ASSERT_TRUE(recorder.finish());
  ASSERT_EQ(recorder.results.size(), 1);
  EXPECT_EQ(recorder.results.first().data, "new");
  // A transfer ended by the teardown is as silent as a cancelled one, so no handler runs while the
  // program is closing.
  EXPECT_TRUE(ended.results.isEmpty());
}

TEST_F(URLSessionTest, EveryTransferEndsAtItsSizeLimitOrDeadlineWithOneErrorAndNoFile) {
  // The limit is inclusive: a body of exactly 100000 bytes succeeds, and one of 100001 fails. It
  // is tried both with an announced length and with one that has to be counted.
  constexpr qint64 limit = 100000;
  server.serve("/announced", pattern(limit + 1));
  server.serve("/unannounced", {200, pattern(3 * limit), LocalHttpServer::Length::Unannounced});
  server.serve("/exact", {200, pattern(limit), LocalHttpServer::Length::Unannounced});
  // A byte every 50 ms never lets the idle timeout fire, and takes 50 s in all.
  server.serve("/trickled", {200, pattern(1000), LocalHttpServer::Length::Trickled});
  const struct {
    const char* path;
    bool download;
    std::optional<URLErrorCode> error;
    double deadlineSeconds;
  } cases[] = {
      {"/announced", true, URLErrorCode::DataLengthExceedsMaximum, testsupport::patientWaitSeconds},
      {"/unannounced", true, URLErrorCode::DataLengthExceedsMaximum, testsupport::patientWaitSeconds},
      {"/exact", true, std::nullopt, testsupport::patientWaitSeconds},
      {"/trickled", true, URLErrorCode::DeadlinePassed, 1},
      {"/trickled", false, URLErrorCode::DeadlinePassed, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.path << (c.download ? " downloaded" : " in memory"));
    recorder = {};
    URLRequest request(server.url(c.path));
    // Far longer than the 1 second deadline, so the idle timeout cannot be what ends the trickled
    // transfers.
    request.timeoutSeconds = 60;
    request.deadlineSeconds = c.deadlineSeconds;
    const QString file = filePath("limited.dat");
    if (c.download) {
      session.downloadTask(request, file, recorder.onProgress(), recorder.onResult(), limit);
    } else {
      session.dataTask(request, recorder.onProgress(), recorder.onResult(), limit);
    }
    ASSERT_TRUE(recorder.finish());
    ASSERT_EQ(recorder.results.size(), 1);
    const URLResult& result = recorder.results.first();
    if (!c.error) {
      EXPECT_FALSE(result.error);
      // The size on disk shows that the last bytes up to the limit were written and not cut off.
      EXPECT_EQ(QFileInfo(file).size(), limit);
      continue;
    }
    ASSERT_TRUE(result.error);
    EXPECT_TRUE(platform::net::isURLError(*result.error, *c.error)) << result.error->description().toStdString();
    EXPECT_TRUE(result.data.isEmpty());
    EXPECT_FALSE(QFile::exists(file));
  }
}

TEST_F(URLSessionTest, AServerThatStaysSilentTimesTheTransferOutRatherThanCancellingIt) {
  server.serve("/silent", {200, "late", LocalHttpServer::Length::Announced, 1});
  for (const bool download : {false, true}) {
    SCOPED_TRACE(download ? "downloaded" : "in memory");
    recorder = {};
    URLRequest request(server.url("/silent"));
    // The server stays silent for 1 second, five times this idle timeout, so the timeout ends the
    // transfer before any byte arrives.
    request.timeoutSeconds = 0.2;
    if (download) {
      session.downloadTask(request, filePath("silent.dat"), recorder.onProgress(), recorder.onResult());
    } else {
      session.dataTask(request, recorder.onProgress(), recorder.onResult());
    }
    ASSERT_TRUE(recorder.finish());
    ASSERT_TRUE(recorder.results.first().error);
    const auto& error = *recorder.results.first().error;
    EXPECT_TRUE(platform::net::isURLError(error, URLErrorCode::TimedOut)) << error.description().toStdString();
  }
}

// A server that says nothing, one that answers but too slowly for the deadline, a
// body that trickles out below its floor and an upload's answer that trickles in once
// the body is there: each ends as its own kind of time-out, said in its own words.
TEST_F(URLSessionTest, EachKindOfTimeOutEndsTheTransferWithItsOwnCodeAndText) {
  const QString file = filePath("take.mov");
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // More than the connection's buffers take in at once.
    out.write(pattern(32 * 1024 * 1024));
  }
  server.serve("/silent", {200, "late", LocalHttpServer::Length::Announced, 1});
  // A byte every 50 ms: bytes keep moving, for 50 s in all.
  server.serve("/trickled", {200, pattern(1000), LocalHttpServer::Length::Trickled});
  server.serve("/slow-reader", {200, "{}"});
  // Turns on the receiver's 20 ms pause for the one case that needs a slow reader. The other
  // upload has to get its body across quickly to reach the wait for the answer.
  std::atomic<bool> slow = false;
  server.setBodyReceiver([&slow](const LocalHttpServer::Request&, qint64, const QByteArray&) {
    if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  struct Case {
    const char* name;
    const char* path;
    bool upload;
    // Sets the limit under test on an otherwise default request, so a case cannot end through a
    // limit meant for another. The lambdas capture nothing and therefore convert to a plain
    // function pointer.
    void (*limit)(URLRequest& request);
    URLErrorCode code;
    const char* text;
  };
  const Case cases[] = {
      {"a silent server", "/silent", false, [](URLRequest& r) { r.timeoutSeconds = 0.2; }, URLErrorCode::TimedOut,
       "No byte moved for 0.2 seconds."},
      {"a download past its deadline", "/trickled", false, [](URLRequest& r) { r.deadlineSeconds = 0.5; },
       URLErrorCode::DeadlinePassed, "The transfer did not finish within 0.5 seconds."},
      {"a body sent below its floor", "/slow-reader", true,
       [](URLRequest& r) {
         // 268435456 bytes a second over 0.3 seconds make 80530636.8, which the message gives as
         // 80530636. The whole body has 33554432 bytes, so no window can reach the floor, and the
         // slow receiver keeps the body from being finished before the first window closes.
         r.minimumSendBytesPerSecond = 256 * 1024 * 1024;
         r.sendRateWindowSeconds = 0.3;
       },
       URLErrorCode::BelowMinimumRate, "Fewer than 80530636 bytes were sent in 0.3 seconds."},
      {"an upload's answer past its deadline", "/trickled", true, [](URLRequest& r) { r.answerDeadlineSeconds = 0.5; },
       URLErrorCode::DeadlinePassed, "The answer did not finish within 0.5 seconds after the body was sent."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder = {};
    URLRequest request(server.url(c.path));
    c.limit(request);
    // Compares the text. Using == on the two char pointers would compare addresses.
    slow = QLatin1String(c.path) == QLatin1String("/slow-reader");
    if (c.upload) {
      request.method = "PUT";
      session.uploadTask(request, file, recorder.onProgress(), recorder.onResult());
    } else {
      session.downloadTask(request, filePath("answer.dat"), recorder.onProgress(), recorder.onResult());
    }
    ASSERT_TRUE(recorder.finish());
    ASSERT_TRUE(recorder.results.first().error);
    const auto& error = *recorder.results.first().error;
    EXPECT_TRUE(platform::net::isURLError(error, c.code)) << error.code << " " << error.description().toStdString();
    // The wording is checked along with the code, because two of the cases share DeadlinePassed
    // and differ only in which deadline they name.
    EXPECT_EQ(error.description(), c.text);
    // What the abandoned body left in the server's buffers need not trickle in too.
    slow = false;
  }
}

TEST_F(URLSessionTest, ADownloadKeepsLittleInMemoryWhileTheMainThreadIsBusy) {
  // AddressSanitizer keeps memory of its own and holds back freed blocks, so the figures would not
  // show what the transfer uses.
  if (!testsupport::residentMemoryIsMeaningful) GTEST_SKIP() << "resident memory under AddressSanitizer";
  constexpr qint64 size = 48 * 1024 * 1024;
  // The server runs in this process, so its memory is measured too. The body is generated for that
  // reason and not handed over as one 48 MiB block.
  server.serve("/big", LocalHttpServer::Response::generated(size, LocalHttpServer::Length::Unannounced));
  const QString file = filePath("big.dat");
  const qint64 baseline = testsupport::residentBytes();
  qint64 peak = baseline;
  // Becomes true at the first progress call, so the main thread is held up once for half a second
  // and not at each call.
  bool busy = false;
  session.downloadTask(
      {server.url("/big")}, file,
      [&](const TransferProgress&) {
        // A main thread held up by other work while the server keeps sending.
        if (!std::exchange(busy, true)) std::this_thread::sleep_for(std::chrono::milliseconds(500));
        // Sampled right after the pause as well, when whatever piled up during it is still in
        // memory.
        peak = std::max(peak, testsupport::residentBytes());
      },
      recorder.onResult());
  ASSERT_TRUE(recorder.finish());
  ASSERT_EQ(recorder.results.size(), 1);
  EXPECT_FALSE(recorder.results.first().error);
  EXPECT_EQ(QFileInfo(file).size(), size);
  // A third of the 48 MiB body. Keeping the whole body in memory, or letting it queue up during
  // the pause, would go past this.
  EXPECT_LT(peak - baseline, 16 * 1024 * 1024);
}

TEST_F(URLSessionTest, AnUploadAnsweredBeforeItsBodyIsSentEndsOnceWithoutTouchingAFreedFile) {
  const QString file = filePath("take.mov");
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Large enough that the answer, which the server sends at once, comes while much of the body
    // is still to be read from the file.
    out.write(pattern(8 * 1024 * 1024));
  }
  testsupport::CloseDelimitedHttpServer careless(
      {testsupport::CloseDelimitedHttpServer::Behaviour::AnswerAtOnce, R"({"ok":true})"});
  URLRequest request(careless.url("/part"));
  request.method = "PUT";
  // The network layer may still be reading the file for a reply that has ended; it
  // does so only now and then, so it gets many chances.
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    recorder = {};
    session.uploadTask(request, file, recorder.onProgress(), recorder.onResult());
    ASSERT_TRUE(recorder.finish());
    // Whether the early answer counts as a success is left open here. What matters is that the
    // task ends once and the process survives the round.
    EXPECT_EQ(recorder.results.size(), 1);
  }
}

TEST_F(URLSessionTest, AnUploadsAnswerPastTheLimitFailsWhileItIsRead) {
  if (!testsupport::residentMemoryIsMeaningful) GTEST_SKIP() << "resident memory under AddressSanitizer";
  const QString file = filePath("take.mov");
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pattern(1000));
  }
  // The answer is four times the default limit, which applies because the upload passes none of
  // its own. Memory may grow by one and a half times the limit, so an answer buffered whole before
  // it is checked would be caught.
  testsupport::CloseDelimitedHttpServer careless(
      {testsupport::CloseDelimitedHttpServer::Behaviour::AnswerAfterBody, {}, 4 * URLSession::defaultMaximumBodyBytes});
  URLRequest request(careless.url("/part"));
  request.method = "PUT";
  const qint64 baseline = testsupport::residentBytes();
  qint64 peak = baseline;
  bool busy = false;
  session.uploadTask(
      request, file,
      [&](const TransferProgress&) {
        // A main thread held up by other work while the answer streams in.
        if (!std::exchange(busy, true)) std::this_thread::sleep_for(std::chrono::milliseconds(500));
      },
      recorder.onResult());
  // Waits here and not through finish, so that memory is sampled at every check of the condition,
  // including those after the last progress call.
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    peak = std::max(peak, testsupport::residentBytes());
    return !recorder.results.isEmpty();
  }));
  const URLResult& result = recorder.results.first();
  ASSERT_TRUE(result.error);
  EXPECT_TRUE(platform::net::isURLError(*result.error, URLErrorCode::DataLengthExceedsMaximum))
      << result.error->description().toStdString();
  // The body kept up to the limit, and little more.
  EXPECT_LT(peak - baseline, URLSession::defaultMaximumBodyBytes * 3 / 2);
}

TEST_F(URLSessionTest, AnUploadNoServerReadsFromEndsAtItsIdleTimeout) {
  const QString file = filePath("take.mov");
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // More than the connection's buffers can take, so the upload gets stuck partway when the
    // server does not read.
    out.write(pattern(32 * 1024 * 1024));
  }
  testsupport::CloseDelimitedHttpServer stalled(testsupport::CloseDelimitedHttpServer::Behaviour::Stall);
  URLRequest request(stalled.url("/part"));
  request.method = "PUT";
  // Counts the time in which no byte moves. The first bytes go into the connection's buffers, and
  // the timeout runs out after they stop.
  request.timeoutSeconds = 1;
  session.uploadTask(request, file, recorder.onProgress(), recorder.onResult());
  ASSERT_TRUE(recorder.finish());
  const URLResult& result = recorder.results.first();
  ASSERT_TRUE(result.error);
  EXPECT_TRUE(platform::net::isURLError(*result.error, URLErrorCode::TimedOut))
      << result.error->description().toStdString();
  // Some bytes were reported as sent, but fewer than the whole, which shows that the task ended in
  // the middle of its body and not while waiting for an answer.
  ASSERT_FALSE(recorder.progress.isEmpty());
  EXPECT_LT(recorder.progress.last().bytes, recorder.progress.last().expected);
}
