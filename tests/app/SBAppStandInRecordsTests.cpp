// The stand-in's records as the program reads them: every video post it lists has a
// video to play, and a follow of someone already followed tells them nothing again.
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/lists/SBActivityMe.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/session/SBRegistry.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "tests/app/ProgramStandInTest.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/RunLoop.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

namespace {

using testsupport::runLoopUntil;

// Both tests sign in first and then use one of two helpers: one collects the records of a list's
// first page, the other runs a request for its effect alone.
class SBAppStandInRecordsTest : public standintest::ProgramStandInTest {
 protected:
  static std::shared_ptr<SBSonbrixManager> manager() {
    return SBSession::sharedInstance()->registry()->sonbrixManager();
  }
  // The first page of a list, which must come.
  static QVariantList firstPageOf(const SBSonbrixManagerRequest& list) {
    reactivetest::EventRecorder answer;
    // The request is recorded before the loop runs, since its answer arrives through the event
    // loop. An error is reported, but the test goes on.
    answer.record(list.next());
    EXPECT_TRUE(runLoopUntil([&] { return answer.finished(); }));
    EXPECT_FALSE(answer.error());
    // An answer without a value, or with a value of another type, leaves the page null. The caller
    // then gets an empty list instead of a null pointer.
    const auto page =
        answer.values().isEmpty() ? nullptr : answer.values().front().value<std::shared_ptr<SBPagination>>();
    return page ? page->data : QVariantList();
  }
  // The fatal checks end just this helper, not the test that calls it, so the caller wraps the
  // call in ASSERT_NO_FATAL_FAILURE to stop there too.
  static void succeeds(const platform::reactive::Signal& request) {
    reactivetest::EventRecorder answer;
    answer.record(request);
    ASSERT_TRUE(runLoopUntil([&] { return answer.finished(); }));
    ASSERT_FALSE(answer.error()) << answer.error()->description().toStdString();
  }
};

TEST_F(SBAppStandInRecordsTest, EveryVideoPostItListsHasAVideoThatPlays) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  const struct {
    const char* name;
    SBSonbrixManagerRequest list;
  } lists[] = {
      {"anna's own posts", manager()->userPublicPostsForApp("u1", 10)},
      {"bea's posts", manager()->userPublicPostsForApp("u2", 10)},
      {"popular posts", manager()->popularPosts(QString(), false)},
      {"anna's liked posts", manager()->postsUserLiked("u1")},
      {"a song search", manager()->searchSong("seven")},
  };
  QUrl annasFirst;
  for (const auto& each : lists) {
    SCOPED_TRACE(each.name);
    const QVariantList posts = firstPageOf(each.list);
    EXPECT_FALSE(posts.isEmpty());
    for (const QVariant& item : posts) {
      const auto post = item.value<std::shared_ptr<SBMediaPost>>();
      ASSERT_TRUE(post);
      // The lists may mix video posts with others. The others need no video address and are passed
      // over.
      if (!post->isVideo()) continue;
      EXPECT_TRUE(post->videoUrl.isValid()) << post->id.toStdString();
      if (post->id == "a1") annasFirst = post->videoUrl;
    }
  }
  // The download below needs this address, so at least one of the lists must have contained post
  // a1 as a video.
  ASSERT_TRUE(annasFirst.isValid()) << "anna's first post";

  standIn.identity().trustAuthority();
  QNetworkAccessManager network;
  const std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(annasFirst)));
  ASSERT_TRUE(runLoopUntil([&] { return reply->isFinished(); }, testsupport::patientWaitSeconds));
  ASSERT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
  const QString file = home.path() + "/a1.mp4";
  QFile video(file);
  ASSERT_TRUE(video.open(QIODevice::WriteOnly));
  video.write(reply->readAll());
  // Closing writes out what QFile still buffers. The probe reads the file by its path and could
  // otherwise find it cut short.
  video.close();
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(file);
  const auto* pictures = probed.stream("video");
  ASSERT_TRUE(pictures) << "a video, not a still";
  // A still picture wrapped as a video would have a single frame.
  EXPECT_GT(pictures->frameCount, 1);
}

TEST_F(SBAppStandInRecordsTest, AFollowOfSomeoneAlreadyFollowedIsToldOnce) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  // The repeated follow must succeed as well. What may not double is the entry it leaves for bea.
  for (int follows = 0; follows < 2; ++follows) ASSERT_NO_FATAL_FAILURE(succeeds(manager()->userFollow("u2")));
  // The Me list is that of whoever is signed in, so anna leaves and bea, who was followed, reads
  // hers.
  SBSession::sharedInstance()->logout();
  ASSERT_NO_FATAL_FAILURE(signIn("bea@example.com"));
  QStringList follows;
  for (const QVariant& entry : firstPageOf(manager()->notificationMe())) {
    const auto record = entry.value<std::shared_ptr<SBActivityMe>>();
    // Entries of another type or without users are skipped, so front() is not called on an empty
    // list.
    if (record && record->type == "follow" && !record->users().isEmpty()) follows << record->users().front()->username;
  }
  EXPECT_EQ(follows.count("anna"), 1) << follows.join(", ").toStdString();
}

}  // namespace
