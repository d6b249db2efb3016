/*
 * Sends requests, uploads and downloads from the client to a local test server and checks what
 * reaches the subscriber. Failures arrive as a library error whose code gives the broad kind,
 * often with the underlying error stored as its cause, so many tests unwrap both levels. Other
 * tests follow certificate pinning, progress reports, files on disk, cancelling in mid-transfer
 * and timeouts. A test first tells the server what to answer for a path, then runs the client's
 * signal and reads the recorded events.
 */
#include "SonbrixKit/core/net/SBHTTPClient.h"
#include "SonbrixKit/core/net/SBHTTPClientResponse.h"
#include "platform/net/URLError.h"
#include "tests/SonbrixKit/core/net/ServiceStandIn.h"
#include "tests/support/CloseDelimitedHttpServer.h"
#include "tests/support/CompletionLog.h"
#include "tests/support/RunLoop.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using platform::foundation::Error;
using platform::net::URLRequest;
using testsupport::LocalHttpServer;
using testsupport::TestTlsIdentity;

namespace {

QByteArray pattern(qsizetype size) {
  QByteArray bytes(size, Qt::Uninitialized);
  // The values run 0, 13, 26 and so on, wrapping at 251: index 19 gives 247 and index 20 gives 9.
  // The pattern repeats after 251 bytes, which does not line up with power-of-two blocks, so a
  // lost or repeated block changes the content.
  for (qsizetype i = 0; i < size; ++i) bytes[i] = char(i * 13 % 251);
  return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as empty, the same as a file with no content.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<Error> causeOf(const Error& error) {
  const QVariant cause = error.userInfo.value(SBErrorDomain::causeKey);
  if (!cause.canConvert<Error>()) return std::nullopt;
  return cause.value<Error>();
}

class SBHTTPClientTest : public sonbrixtest::ServiceStandInTest {
 protected:
  SBHTTPClientTest() { server.serve("/v1/feed", {200, R"({"data":[]})"}); }

  // The base class is constructed first, so the server exists by the time this member asks for its
  // address.
  const std::shared_ptr<SBHTTPClient> client = std::make_shared<SBHTTPClient>(server.url("/"));
};

}  // namespace

TEST_F(SBHTTPClientTest, OnlyThePinnedHostIsPinnedAndAnUnknownChainIsCancelledUnsent) {
  const TestTlsIdentity stranger;
  // A stranger's certificates, or none at all, are refused when the pinned host is the one being
  // called. The last two rows pin another host or an empty name, so the same stranger's
  // certificate no longer matters and the request succeeds.
  const struct {
    const char* pinnedHost;
    QList<QSslCertificate> certificates;
    bool accepted;
  } cases[] = {
      {"127.0.0.1", {identity.authority()}, true},
      {"127.0.0", {identity.server()}, true},
      {"127.0.0.1", {stranger.server(), stranger.authority()}, false},
      {"127.0.0.1", {}, false},
      {"api.service.invalid", {stranger.authority()}, true},
      {"", {stranger.authority()}, true},
  };
  for (const auto& c : cases) {
    // The server keeps counting across the rows, so a refused row is judged by the difference.
    const int requestsBefore = server.requestCount("/v1/feed");
    const auto recorder = run(pinnedClient(c.pinnedHost, c.certificates)->performRequest({server.url("/v1/feed")}));
    // Cleared after each run, so that nothing left in this folder carries over to the next row.
    QDir(home.path() + "/pinned-resources").removeRecursively();
    if (c.accepted) {
      EXPECT_TRUE(recorder.completed()) << c.pinnedHost;
      EXPECT_EQ(recorder.values().value(0).toMap().value("data"), QVariantList()) << c.pinnedHost;
      continue;
    }
    ASSERT_TRUE(recorder.error()) << c.pinnedHost;
    EXPECT_EQ(recorder.error()->code, SBError::serverCode);
    const auto cause = causeOf(*recorder.error());
    ASSERT_TRUE(cause);
    // A refused chain shows up as a cancelled transfer inside a general server error.
    EXPECT_TRUE(platform::net::isURLError(*cause, platform::net::URLErrorCode::Cancelled));
    // A request sent late would still arrive within this wait and change the count.
    testsupport::runLoopFor(0.1);
    EXPECT_EQ(server.requestCount("/v1/feed"), requestsBefore) << "the refused server saw no request";
  }
  EXPECT_FALSE(deliveredOffMainThread);
}

TEST_F(SBHTTPClientTest, AnErrorBodyIsReadWhenItsMediaTypeIsJSONWhateverItsCharset) {
  const QByteArray error = R"({"code":17,"message":"invalid caption"})";
  // All rows send the same JSON body. The status picks the outer code: 404 and 429 have their own,
  // and 422 gives the general server code. The content type decides whether the body is read: as
  // text/html it yields no cause, otherwise the cause carries code 17.
  const struct {
    const char* path;
    int status;
    QByteArray contentType;
    int code;
    std::optional<int> causeCode;
  } cases[] = {
      {"/plain-json", 422, "application/json", SBError::serverCode, 17},
      {"/charset-json", 422, "application/json; charset=utf-8", SBError::serverCode, 17},
      {"/html", 422, "text/html", SBError::serverCode, std::nullopt},
      {"/missing", 404, "application/json", SBError::notFoundCode, 17},
      {"/busy", 429, "application/json", SBError::tooManyRequestsCode, 17},
  };
  for (const auto& c : cases) {
    server.serve(c.path, {c.status, error, LocalHttpServer::Length::Announced, 0, {{"Content-Type", c.contentType}}});
    const auto recorder = run(client->performRequest({server.url(c.path)}));
    ASSERT_TRUE(recorder.error()) << c.path;
    EXPECT_EQ(recorder.error()->domain, SBError::shared().domain());
    EXPECT_EQ(recorder.error()->code, c.code) << c.path;
    const auto cause = causeOf(*recorder.error());
    ASSERT_EQ(cause.has_value(), c.causeCode.has_value()) << c.path;
    // The check above has already failed a row that lacks an expected cause, so only rows that
    // expect none are skipped here.
    if (!cause) continue;
    EXPECT_EQ(cause->code, *c.causeCode);
    EXPECT_EQ(cause->domain, server.url(c.path).toString());
    EXPECT_EQ(cause->userInfo.value("message"), "invalid caption");
  }
}

TEST_F(SBHTTPClientTest, BodiesAreParsedAsJSON) {
  // An empty 204 answer completes without a valid value and is not a parsing error.
  server.serve("/empty", LocalHttpServer::Response{204});
  server.serve("/not-json", {200, "<html>"});
  const auto empty = run(client->performRequest({server.url("/empty")}));
  EXPECT_TRUE(empty.completed());
  EXPECT_FALSE(empty.values().value(0).isValid());
  const auto broken = run(client->performRequest({server.url("/not-json")}));
  ASSERT_TRUE(broken.error());
  EXPECT_EQ(broken.error()->code, SBError::parsingCode);
  EXPECT_TRUE(causeOf(*broken.error()));
}

TEST_F(SBHTTPClientTest, AnUploadStreamsTheFileAndReportsRisingProgressOnTheMainThread) {
  // Three mebibytes are meant to go out in several pieces, since at least two progress reports are
  // expected below.
  const QByteArray body = pattern(3 * 1024 * 1024);
  const QString file = home.path() + "/video.part";
  writeFile(file, body);
  server.serve("/upload", {200, R"({"id":"p1"})"});
  // Each value with whether it came on the main thread; the log outlives the test should
  // a report still be on its way when the test ends.
  const testsupport::CompletionLog<std::pair<double, bool>> progress;
  const auto manager = SBProgressManager::onlyWithProgressBlock([progress](double value) {
    progress.add({value, QThread::currentThread() == QCoreApplication::instance()->thread()});
  });
  URLRequest request(server.url("/upload"));
  request.method = "PUT";
  // Part 2 of 4 squeezes the file's own progress from 0 to 1 into the range 0.25 to 0.5.
  const auto recorder = run(client->upload(request, file, manager->convertToPartialProgressForPart(2, 4)));
  ASSERT_TRUE(recorder.completed());
  const auto response = recorder.values().value(0).value<std::shared_ptr<SBHTTPClientResponse>>();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->httpResponse().statusCode, 200);
  EXPECT_EQ(response->responseObject().toMap().value("id"), "p1");
  EXPECT_EQ(server.requests().last().body, body);

  // The last report may arrive after the upload has completed, so the test waits for the end of
  // the part, 0.5, before checking the list.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return progress.size() > 0 && progress.last().first == 0.5; }));
  const auto reported = progress.values();
  EXPECT_GE(reported.size(), 2u);
  for (std::size_t i = 0; i < reported.size(); ++i) {
    const auto [value, onMain] = reported[i];
    EXPECT_GE(value, 0.25);
    EXPECT_LE(value, 0.5);
    if (i > 0) {
      // Equal neighbours are allowed; progress may stand still but not go back.
      EXPECT_GE(value, reported[i - 1].first);
    }
    EXPECT_TRUE(onMain);
  }
}

TEST_F(SBHTTPClientTest, AFailedUploadCarriesTheStatusAsItsCause) {
  const QString file = home.path() + "/thumb.jpg";
  writeFile(file, "jpeg");
  server.serve("/upload", {500, R"({"reason":"disk"})"});
  const auto recorder = run(client->upload({server.url("/upload")}, file));
  ASSERT_TRUE(recorder.error());
  EXPECT_EQ(recorder.error()->code, SBError::serverCode);
  const auto cause = causeOf(*recorder.error());
  ASSERT_TRUE(cause);
  // Unlike a plain JSON request, whose cause has the address as domain and the body's own code, an
  // upload puts the HTTP status in the cause and the body's fields in its userInfo.
  EXPECT_EQ(cause->domain, "com.sonbrix");
  EXPECT_EQ(cause->code, 500);
  EXPECT_EQ(cause->userInfo.value("reason"), "disk");
}

TEST_F(SBHTTPClientTest, ADownloadReplacesTheDestinationOnlyWhenItSucceeds) {
  const QString destination = home.path() + "/song.m4a";
  // The earlier content is there to show that a failed download leaves the file as it was.
  writeFile(destination, "earlier song");
  server.serve("/gone", {404, "error page"});
  const auto failed = run(client->download({server.url("/gone")}, destination));
  ASSERT_TRUE(failed.error());
  EXPECT_EQ(failed.error()->code, SBError::serverCode);
  EXPECT_EQ(readFile(destination), "earlier song");
  // The trailing wildcard would also match a partial file left beside the destination under a
  // longer name.
  EXPECT_EQ(QDir(home.path()).entryList({"song.m4a*"}, QDir::Files), QStringList{"song.m4a"});

  const QByteArray song = pattern(200000);
  server.serve("/song", {200, song});
  const testsupport::CompletionLog<double> progress;
  const auto done = run(
      client->download({server.url("/song")}, destination,
                       SBProgressManager::onlyWithProgressBlock([progress](double value) { progress.add(value); })));
  ASSERT_TRUE(done.completed());
  // The value sent is the local address of the finished file, not its bytes.
  EXPECT_EQ(done.values().value(0).toUrl(), QUrl::fromLocalFile(destination));
  EXPECT_EQ(readFile(destination), song);
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return progress.size() > 0 && progress.last() == 1.0; }));
}

TEST_F(SBHTTPClientTest, DisposingCancelsTheTransferOnTheWireAndDeliversNothing) {
  // A trickled answer is still under way when the subscription is disposed of.
  server.serve("/slow", {200, pattern(10000), LocalHttpServer::Length::Trickled});
  reactivetest::EventRecorder recorder;
  const auto subscription = recorder.record(client->performRequest({server.url("/slow")}));
  // Without this wait the dispose could come before the request is on the wire, and the server
  // would have no answer to abandon.
  ASSERT_TRUE(testsupport::runLoopUntil([this] { return server.requestCount("/slow") == 1; }));
  subscription.dispose();
  EXPECT_TRUE(testsupport::runLoopUntil([this] { return server.abandonedAnswers() == 1; }));
  testsupport::runLoopFor(0.1);
  EXPECT_FALSE(recorder.finished());
  EXPECT_TRUE(recorder.values().isEmpty());
}

// The library's own requests give up on a server that says nothing, as the studio's
// transfers do, and tell the person so; one that answers, but too slowly for the
// transfer's deadline, is told as slow, not as one that does not answer.
TEST_F(SBHTTPClientTest, ARequestOrDownloadThatTimesOutSaysWhetherTheServiceWasSilentOrSlow) {
  testsupport::CloseDelimitedHttpServer silent(testsupport::CloseDelimitedHttpServer::Behaviour::Stall);
  client->setIdleSeconds(0.5);
  server.serve("/trickled", {200, pattern(1000), LocalHttpServer::Length::Trickled});
  URLRequest trickled(server.url("/trickled"));
  // This limits the transfer as a whole. The server keeps sending small amounts, so it is the
  // deadline that ends the transfer, not the idle limit of the same length.
  trickled.deadlineSeconds = 0.5;
  const QString destination = home.path() + "/song.m4a";
  const struct {
    const char* name;
    platform::reactive::Signal request;
    int code;
    const char* description;
  } cases[] = {
      {"a JSON request to a silent server", client->performRequest({silent.url("/v1/feed")}), SBError::timedOutCode,
       "The service did not answer"},
      {"a download from a silent server", client->download({silent.url("/song")}, destination), SBError::timedOutCode,
       "The service did not answer"},
      {"a JSON request past its deadline", client->performRequest(trickled), SBError::tookTooLongCode,
       "The transfer took too long"},
      {"a download past its deadline", client->download(trickled, destination), SBError::tookTooLongCode,
       "The transfer took too long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto recorder = run(c.request);
    ASSERT_TRUE(recorder.error());
    EXPECT_EQ(recorder.error()->code, c.code);
    EXPECT_EQ(recorder.error()->description(), c.description);
    // Holds for the downloads above all: a timeout must not leave a partial song at the
    // destination.
    EXPECT_FALSE(QFile::exists(destination));
  }
  // Two rows call the silent server, so two connections mean that neither timed-out request was
  // tried again.
  EXPECT_EQ(silent.connections(), 2);
}
