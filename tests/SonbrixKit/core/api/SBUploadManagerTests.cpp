#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/api/SBUploadFailureReport.h"
#include "SonbrixKit/core/api/SBUploadManager.h"
#include "SonbrixKit/core/foundation/SBFileManager.h"
#include "SonbrixKit/core/net/SBHTTPClientResponse.h"
#include "SonbrixKit/core/records/SBUploadContent.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/core/records/SBVideoResult.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/net/URLError.h"
#include "tests/SonbrixKit/core/api/UploadStandIn.h"
#include "tests/support/CloseDelimitedHttpServer.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/RunLoop.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using testsupport::LocalHttpServer;

namespace {

// Holds one upload manager with a client token already set, so that a token leaking to a storage
// URL would show in the recorded headers.
class SBUploadManagerTest : public sonbrixtest::UploadStandInTest {
 protected:
  SBUploadManagerTest() { manager.setConsumerKey("client-token"); }

  // Both URLs name v77, the id a failure report is expected to carry.
  std::shared_ptr<SBVideoResult> videoResult() const {
    auto result = std::make_shared<SBVideoResult>();
    result->setDescriptionUrl(server.url("/videos/v77/"));
    result->setVideoPrivateUrl(storage.url("/bucket/v77.mp4?signature=abc"));
    return result;
  }
  // Fixes the target and the "video/mp4" type, so it suits tests against the base fixture's
  // storage; those with their own server call uploadMultipart directly. Without a progress manager
  // a null one is passed on.
  platform::reactive::Signal uploadFile(const QUrl& file, std::shared_ptr<SBProgressManager> progressManager = {}) {
    return manager.uploadMultipart(SBUploadContent::from(file, "video/mp4"), storage.url("/bucket/v77.mp4"),
                                   videoResult(), std::move(progressManager), {});
  }

  // Declared before the manager, which takes the same pointer: a limit a test sets on this client
  // therefore applies to the manager's uploads.
  const std::shared_ptr<SBHTTPClient> client = std::make_shared<SBHTTPClient>(server.url("/"));
  SBUploadManager manager{client, std::make_shared<SBRequestBuilder>(),
                          std::make_shared<SBFileManager>(std::make_shared<SBFileHandle>())};
};

}  // namespace

TEST_F(SBUploadManagerTest, PartsCarryTheirRangeOverTheWholeFileAndArriveByteForByte) {
  // The lengths sit on the edges of the split. Exactly 5 MiB makes one part with no empty one
  // after it, one byte more makes a last part whose range starts and ends at 5242880, and an empty
  // file makes no part at all.
  const struct {
    qint64 length;
    QStringList ranges;
  } cases[] = {
      {fiveMiB, {"bytes 0-5242879/5242880"}},
      {fiveMiB + 1, {"bytes 0-5242879/5242881", "bytes 5242880-5242880/5242881"}},
      {0, {}},
  };
  storage.serve("/bucket/v77.mp4", {200, ""});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const QUrl file = patternFile("video.mp4", c.length);
    // Requests pile up over the cases, so each case counts from here.
    const int before = storage.requests().size();
    const auto recorder = run(uploadFile(file));
    EXPECT_TRUE(recorder.completed());
    // The signal sends one value per part; an empty file completes without any.
    EXPECT_EQ(recorder.values().size(), c.ranges.size());
    EXPECT_EQ(storage.requests().size() - before, c.ranges.size());
    if (!c.ranges.isEmpty()) {
      // The list of ranges also spans earlier cases, so mid() cuts off this case's share at its
      // end: in the second case that is the last 2 of 3 ranges.
      EXPECT_EQ(
          storedUploads.ranges("/bucket/v77.mp4").mid(storedUploads.ranges("/bucket/v77.mp4").size() - c.ranges.size()),
          c.ranges);
      EXPECT_TRUE(storedUploads.holdsCopyOf("/bucket/v77.mp4", file.toLocalFile()));
    }
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(", ").toStdString();
  }
  // An empty file sent whole names no byte range at all, rather than a negative one.
  storage.serve("/bucket/empty.jpg", {200, ""});
  // Unlike the multipart path, uploadContent does send a request for an empty file. Its type is
  // "video/mp4" despite the name because the loop below expects that type of every stored request.
  ASSERT_TRUE(run(manager.uploadContent(SBUploadContent::from(patternFile("empty.jpg", 0), "video/mp4"),
                                        storage.url("/bucket/empty.jpg"), nullptr))
                  .completed());
  // A null value means the header was absent, not merely empty.
  EXPECT_TRUE(storage.requests().last().header("Content-Range").isNull());
  EXPECT_TRUE(storedUploads.problems().isEmpty()) << storedUploads.problems().join("\n").toStdString();
  for (const auto& request : storage.requests()) {
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.header("Content-Type"), "video/mp4");
    EXPECT_TRUE(request.header("Accept").isNull());
    EXPECT_TRUE(request.header("Authorization").isNull()) << "a pre-signed URL got the client token";
    EXPECT_TRUE(request.header("X-Sonbrix-Token").isNull()) << "a pre-signed URL got the user's token";
  }
}

TEST_F(SBUploadManagerTest, ThreePartsShareTheProgressSpanEachEndingAtTheTopOfItsShare) {
  storage.serve("/bucket/v77.mp4", {200, ""});
  // The two full parts and the 1000-byte one get equal shares of the span, whatever their size.
  // The span of 0.7 from 0.1 to 0.8 is cut in three, so the parts end at about 0.333, 0.567 and
  // 0.8.
  const auto recorder = run(uploadFile(patternFile("video.mp4", 2 * fiveMiB + 1000), recordingProgress(0.1, 0.8)));
  ASSERT_TRUE(recorder.completed());
  ASSERT_TRUE(progressReaches(0.8));
  const double tops[] = {0.1 + 0.7 / 3, 0.1 + 2 * 0.7 / 3};
  for (const double top : tops) {
    EXPECT_TRUE(std::any_of(progress->begin(), progress->end(), [top](double value) {
      return qFuzzyCompare(value, top);
    })) << top;
  }
  for (qsizetype i = 0; i < progress->size(); ++i) {
    EXPECT_GE((*progress)[i], 0.1);
    // The small tolerance here and in the order check absorbs rounding in the sums of shares.
    EXPECT_LE((*progress)[i], 0.8 + 1e-9);
    if (i > 0) {
      EXPECT_GE((*progress)[i], (*progress)[i - 1] - 1e-9);
    }
  }
}

TEST_F(SBUploadManagerTest, AFailedPartIsSentOnceMoreFromItsStart) {
  // The answers are used up in order: the first part passes, the second gets the 503, and its
  // second try passes.
  storage.serveInTurn("/bucket/v77.mp4", {{200, ""}, {503, "busy"}, {200, ""}});
  const QUrl file = patternFile("video.mp4", fiveMiB + 300);
  const auto recorder = run(uploadFile(file));
  ASSERT_TRUE(recorder.completed());
  // The repeated range shows that the retry resends just the failed part, from its first byte, and
  // not the whole file. The last 300 bytes run from 5242880 to 5243179.
  EXPECT_EQ(storedUploads.ranges("/bucket/v77.mp4"),
            QStringList({"bytes 0-5242879/5243180", "bytes 5242880-5243179/5243180", "bytes 5242880-5243179/5243180"}));
  EXPECT_TRUE(storedUploads.holdsCopyOf("/bucket/v77.mp4", file.toLocalFile()));
  // A failure that the second try makes good is not reported.
  EXPECT_TRUE(analytics->events(SBUploadFailureReport::eventName).isEmpty());
}

TEST_F(SBUploadManagerTest, APartFailingTwiceEndsTheUploadReportsItAndLeavesNoPartFile) {
  // Longer than the report may quote, so that the cut to reasonsLength can be seen.
  const QByteArray longReason = R"({"reason":")" + QByteArray(3000, 'x') + R"("})";
  storage.serve("/bucket/v77.mp4",
                {500, longReason, LocalHttpServer::Length::Announced, 0, {{"Content-Type", "application/json"}}});
  const auto recorder = run(uploadFile(patternFile("video.mp4", 2 * fiveMiB + 1)));
  ASSERT_TRUE(recorder.error());
  EXPECT_EQ(recorder.error()->code, SBError::serverCode);
  // The file makes three parts, but both requests are tries of the first one; the second failure
  // ends the upload there.
  EXPECT_EQ(storage.requestCount("/bucket/v77.mp4"), 2) << "later parts went after a failed one";
  EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(", ").toStdString();

  ASSERT_TRUE(
      testsupport::runLoopUntil([&] { return !analytics->events(SBUploadFailureReport::eventName).isEmpty(); }));
  const QVariantMap event = analytics->events(SBUploadFailureReport::eventName).first();
  EXPECT_EQ(event.value("videoId"), "v77");
  EXPECT_EQ(event.value("type"), "video/mp4");
  // The size is that of the failed part, while the total in rangeText is the whole file's: 2 *
  // 5242880 + 1 = 10485761. Parts are numbered from zero.
  EXPECT_EQ(event.value("size").toLongLong(), fiveMiB);
  EXPECT_EQ(event.value("part").toLongLong(), 0);
  EXPECT_EQ(event.value("rangeText"), "bytes 0-5242879/10485761");
  EXPECT_TRUE(event.contains("wifi"));
  EXPECT_TRUE(event.value("reasons").toString().startsWith(R"({"reason":"xxx)"));
  EXPECT_EQ(event.value("reasons").toString().size(), SBUploadFailureReport::reasonsLength);
}

TEST_F(SBUploadManagerTest, CancellingAnUploadLeavesNoPartFile) {
  storage.serve("/bucket/v77.mp4", {200, "", LocalHttpServer::Length::Announced, 0.5});
  reactivetest::EventRecorder recorder;
  const auto subscription = recorder.record(uploadFile(patternFile("video.mp4", fiveMiB + 1)));
  // Waiting for the first request makes sure the cancellation hits a part that is under way, not
  // an upload that has yet to start.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return storage.requestCount("/bucket/v77.mp4") == 1; }));
  EXPECT_TRUE(temporaryFiles().isEmpty()) << "a part was copied rather than read in place";
  subscription.dispose();
  EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(", ").toStdString();
  // Disposing ends the subscription silently: the recorder sees neither a completion nor an error.
  EXPECT_FALSE(recorder.finished());
}

TEST_F(SBUploadManagerTest, ServiceTokensGoOnlyToTheServiceItself) {
  server.serve("/profiles/u1/image", {200, R"({"id":"u1"})"});
  storage.serve("/bucket/photo.jpg", {200, ""});
  const QUrl file = patternFile("photo.jpg", 10);
  // The service gets the client token when the request has no Authorization of its own, and the
  // user token when one is set. A request's own Authorization is kept as it is. The storage URL
  // gets neither token, even with a user token set.
  const struct {
    QUrl url;
    QByteArray ownAuthorization;
    QByteArray userToken;
    QByteArray authorization;
    QByteArray sentUserToken;
  } cases[] = {
      {server.url("/profiles/u1/image"), {}, "user-token", "x-token client-token", "user-token"},
      {server.url("/profiles/u1/image"), "Bearer own", "", "Bearer own", {}},
      {storage.url("/bucket/photo.jpg?X-Signature=s"), {}, "user-token", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url.toString().toStdString());
    // The token stays on the manager until it is set again, so every case sets it, if only to
    // empty.
    manager.setAccessToken(c.userToken);
    auto request = SBRequestBuilder().buildRequestFromFile(file, "image/jpeg", c.url);
    if (!c.ownAuthorization.isEmpty()) request.headers.append({"Authorization", c.ownAuthorization});
    ASSERT_TRUE(run(manager.upload(request, file, nullptr)).completed());
    const auto& servedBy = c.url.port() == storage.url("/").port() ? storage : server;
    const auto sent = servedBy.requests().last();
    // A null and an empty QByteArray compare equal, so {} in the table stands for no value.
    EXPECT_EQ(sent.header("Authorization"), c.authorization);
    EXPECT_EQ(sent.header("X-Sonbrix-Token"), c.sentUserToken);
    EXPECT_EQ(sent.header("Content-Range"), "bytes 0-9/10");
  }
}

TEST_F(SBUploadManagerTest, UploadingTwoHundredMegabytesKeepsResidentMemoryFlat) {
  if (!testsupport::residentMemoryIsMeaningful) GTEST_SKIP() << "resident memory under AddressSanitizer";
  // Plain http on the loopback keeps the test quick; what is sent is the same.
  LocalHttpServer plainStorage;
  plainStorage.serve("/bucket/v77.mp4", {200, ""});
  std::atomic<qint64> zeroBytes = 0;
  plainStorage.setBodyReceiver([&zeroBytes](const LocalHttpServer::Request&, qint64, const QByteArray& piece) {
    // A sparse file reads back as zeros. A piece counts only if every byte in it is zero, so a
    // single wrong byte leaves the whole piece out and the total falls short.
    if (piece.count('\0') == piece.size()) zeroBytes += piece.size();
  });
  const QUrl file = sparseFile("large.mp4", 200 * 1024 * 1024);
  // Taken after the file is made, so that the difference covers the upload alone.
  const qint64 before = testsupport::residentBytes();
  reactivetest::EventRecorder recorder;
  recorder.record(manager.uploadMultipart(SBUploadContent::from(file, "video/mp4"), plainStorage.url("/bucket/v77.mp4"),
                                          videoResult(), nullptr, {}));
  qint64 peak = before;
  ASSERT_TRUE(testsupport::runLoopUntil(
      [&] {
        // The predicate doubles as the sampler: memory is read whenever the run loop checks
        // whether the upload has finished.
        peak = std::max(peak, testsupport::residentBytes());
        return recorder.finished();
      },
      testsupport::patientWaitSeconds));
  ASSERT_TRUE(recorder.completed());
  // 200 MiB in parts of 5 MiB makes 40 requests, which also rules out any retry.
  EXPECT_EQ(plainStorage.requestCount("/bucket/v77.mp4"), 40);
  EXPECT_EQ(zeroBytes, 200 * 1024 * 1024);
  // The limit leaves room for several parts in memory but not for the file: an upload that held
  // all 200 MiB would go far past 32.
  EXPECT_LT(peak - before, 32 * 1024 * 1024) << "grew by " << (peak - before) / 1024 << " KiB";
}

TEST_F(SBUploadManagerTest, APartNoByteOfWhichMovesFailsAtTheStallTimeOnEachTry) {
  testsupport::CloseDelimitedHttpServer stalled(testsupport::CloseDelimitedHttpServer::Behaviour::Stall);
  // The limit applies to each try, so the two tries together take about two seconds.
  client->setUploadStallSeconds(1);
  const auto recorder =
      run(manager.uploadMultipart(SBUploadContent::from(patternFile("video.mp4", 2 * fiveMiB), "video/mp4"),
                                  stalled.url("/bucket/v77.mp4"), videoResult(), nullptr, {}));
  ASSERT_TRUE(recorder.error());
  // A busy machine may take the second try's connection in only after the client gave up on it.
  testsupport::runLoopUntil([&] { return stalled.connections() >= 2; });
  // The file has two parts, so two connections also show that the second part was never tried.
  EXPECT_EQ(stalled.connections(), 2);
  EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(", ").toStdString();
}

// A server that takes the body in slowly keeps bytes moving, so no stall ends the try:
// a part sent below the floor rate fails on each of its two tries all the same, and
// one sent above it goes through however long it takes.
TEST_F(SBUploadManagerTest, APartThatTricklesBelowTheFloorRateFailsOnEachTry) {
  // Both are declared ahead of the server, whose receiver refers to them, so they are destroyed
  // after it.
  std::atomic<bool> slow = true;
  std::atomic<int> tries = 0;
  LocalHttpServer slowStorage{&identity};
  slowStorage.serve("/bucket/v77.mp4", {200, ""});
  // A piece of 4 KiB every 20 ms: about 200 KiB/s.
  slowStorage.setBodyReceiver([&](const LocalHttpServer::Request&, qint64 offset, const QByteArray& piece) {
    // A body starts at offset 0 once per try, and empty pieces are left out so that none is
    // counted twice.
    if (offset == 0 && !piece.isEmpty()) ++tries;
    if (slow) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  // At about 200 KiB/s the first case stays far under its floor of 4 MiB/s. The second is well
  // above its 16 KiB/s: its 512 KiB arrive as 128 pieces of 4 KiB, about 2.6 seconds in all, and
  // pass on the first try.
  const struct {
    const char* name;
    double floorBytesPerSecond;
    qint64 fileBytes;
    bool fails;
  } cases[] = {
      {"below the floor", 4 * 1024 * 1024, fiveMiB, true},
      {"above the floor", 16 * 1024, 512 * 1024, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tries = 0;
    client->setUploadFloor(c.floorBytesPerSecond, 0.5);
    const auto recorder =
        run(manager.uploadMultipart(SBUploadContent::from(patternFile("video.mp4", c.fileBytes), "video/mp4"),
                                    slowStorage.url("/bucket/v77.mp4"), videoResult(), nullptr, {}));
    if (!c.fails) {
      EXPECT_TRUE(recorder.completed());
      EXPECT_EQ(tries, 1);
      continue;
    }
    ASSERT_TRUE(recorder.error());
    // The manager's error wraps the client's under causeKey. That inner code is what tells a try
    // ended by the floor from one ended by a stall or an error status.
    const auto cause = recorder.error()->userInfo.value(SBErrorDomain::causeKey).value<platform::foundation::Error>();
    EXPECT_EQ(cause.code, int(platform::net::URLErrorCode::BelowMinimumRate)) << cause.description().toStdString();
    EXPECT_EQ(tries, 2);
    EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(", ").toStdString();
  }
  // What the abandoned tries left in the server's buffers need not trickle out too.
  slow = false;
}

// A server that takes the whole body and then answers a byte at a time keeps bytes
// moving, so neither the stall nor the floor ends the try: the answer's own time does,
// on each of the two tries.
TEST_F(SBUploadManagerTest, APartWhoseAnswerTricklesFailsAtTheAnswerTimeOnEachTry) {
  LocalHttpServer tricklingStorage{&identity};
  // A byte every 50 ms: the whole answer would take 50 s.
  tricklingStorage.serve("/bucket/v77.mp4", {200, QByteArray(1000, ' ') + "{}", LocalHttpServer::Length::Trickled});
  // At a byte every 50 ms, about ten of the 1002 bytes have arrived when the time is up.
  client->setUploadAnswerSeconds(0.5);
  const auto recorder =
      run(manager.uploadMultipart(SBUploadContent::from(patternFile("video.mp4", fiveMiB), "video/mp4"),
                                  tricklingStorage.url("/bucket/v77.mp4"), videoResult(), nullptr, {}));
  ASSERT_TRUE(recorder.error());
  const auto cause = recorder.error()->userInfo.value(SBErrorDomain::causeKey).value<platform::foundation::Error>();
  // The code differs from the floor's BelowMinimumRate, which shows that the limit on the answer
  // ended the try and not the one on the sending rate.
  EXPECT_EQ(cause.code, int(platform::net::URLErrorCode::DeadlinePassed)) << cause.description().toStdString();
  // The second try's request may still wait in the stand-in's socket when the client gives up
  // on its answer: a busy machine reads it later.
  testsupport::runLoopUntil([&] { return tricklingStorage.requestCount("/bucket/v77.mp4") >= 2; });
  EXPECT_EQ(tricklingStorage.requestCount("/bucket/v77.mp4"), 2);
  EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(", ").toStdString();
}
