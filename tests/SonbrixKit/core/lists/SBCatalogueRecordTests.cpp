/*
 * Maps stored JSON fixtures to catalogue records through the response mapper and checks what the
 * records hold. A small helper loads a fixture by name, subscribes to the mapping signal and hands
 * back the typed record; the tests then read its fields and the values derived from them. Activity
 * rows are covered first, then the discover records with their nested users, posts and links.
 */
#include "SonbrixKit/core/lists/SBActivityCollaboration.h"
#include "SonbrixKit/core/lists/SBActivityCount.h"
#include "SonbrixKit/core/lists/SBActivityFollowing.h"
#include "SonbrixKit/core/lists/SBActivityMe.h"
#include "SonbrixKit/core/lists/SBApp.h"
#include "SonbrixKit/core/lists/SBBanner.h"
#include "SonbrixKit/core/lists/SBCategory.h"
#include "SonbrixKit/core/lists/SBHashtag.h"
#include "SonbrixKit/core/lists/SBReportReason.h"
#include "SonbrixKit/core/lists/SBTagSearchResult.h"
#include "SonbrixKit/core/net/SBDataMapper.h"
#include "SonbrixKit/core/records/SBAppdata.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostLike.h"
#include "tests/SonbrixKit/core/records/RecordFixtures.h"
#include "tests/platform/reactive/EventRecorder.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using recordtest::fixtureBody;

// The record the response mapper makes of a fixture.
template <typename R>
std::shared_ptr<R> mapped(const char* fixture) {
  reactivetest::EventRecorder recorder;
  // The recorder is read right after subscribing, with no run loop in between, so the mapper has
  // to answer during the subscription.
  recorder.record(SBDataMapper::signalModel<R>(fixtureBody("catalogue", fixture)));
  // An EXPECT is used because the ASSERT macros return without a value, which a function returning
  // a pointer does not allow. The message names the fixture, as several tests share this helper.
  EXPECT_FALSE(recorder.error())
      << fixture << ": " << recorder.error().value_or(platform::foundation::Error{}).description().toStdString();
  // If the mapper sent nothing, the default QVariant here turns into a null pointer, so a caller
  // should check the result before using it.
  return recorder.values().value(0).template value<std::shared_ptr<R>>();
}

TEST(SBCatalogueRecords, ActivityRowsGiveTheirUsersPostsAndComment) {
  const auto me = mapped<SBActivityMe>("activityMe");
  ASSERT_TRUE(me);
  const auto users = me->users();
  ASSERT_EQ(users.size(), 2);
  EXPECT_EQ(users[0]->userId, "u-1");
  EXPECT_EQ(users[1]->userId, "u-2");
  ASSERT_EQ(me->posts().size(), 1);
  EXPECT_EQ(me->posts()[0]->postId, "post-1");
  EXPECT_EQ(me->posts()[0]->videoUrl, QUrl("https://cdn.example/v.mp4"));
  ASSERT_TRUE(me->comment());
  EXPECT_EQ(me->comment()->commentID, "c-1");
  // For this fixture the row must report no comment at all, not a comment record with blank
  // fields.
  EXPECT_FALSE(mapped<SBActivityMe>("activityMeEmptyComment")->comment());
  // The expected time is given in UTC, so the check does not depend on the time zone of the
  // machine.
  EXPECT_EQ(me->lastUpdate, QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30), QTimeZone::utc()));
  // A date that cannot be read leaves the field invalid but does not fail the whole record.
  const auto undated = mapped<SBActivityMe>("activityMeUnreadableDate");
  ASSERT_TRUE(undated);
  EXPECT_FALSE(undated->createDate.isValid());
  // The same fixture also maps to the collaboration type, which has to find the same number of
  // users.
  EXPECT_EQ(mapped<SBActivityCollaboration>("activityMe")->users().size(), 2);

  const auto following = mapped<SBActivityFollowing>("activityFollowing");
  ASSERT_TRUE(following);
  ASSERT_EQ(following->users().size(), 1);
  EXPECT_EQ(following->users()[0]->username, "cee");
  EXPECT_TRUE(following->users()[0]->isFollowing);
  EXPECT_EQ(following->comment()->comment, "wow");

  const auto count = mapped<SBActivityCount>("activityCount");
  EXPECT_EQ(count->collaborations, 2);
  EXPECT_TRUE(count->hasNewActivities());
  EXPECT_FALSE(mapped<SBActivityCount>("activityCountNone")->hasNewActivities());
}

TEST(SBCatalogueRecords, DiscoverRecordsReadTheirKeysAndNestedPosts) {
  const auto category = mapped<SBCategory>("category");
  EXPECT_EQ(category->tagline, "your best covers");
  EXPECT_EQ(category->posts.size(), 1);
  EXPECT_FALSE(category->allowedToPostTo());
  // A category without the allow entry accepts posts, while the one above is refused, so leaving
  // the entry out must not be read as false.
  EXPECT_TRUE(mapped<SBCategory>("categoryWithoutAllow")->allowedToPostTo());

  const auto app = mapped<SBApp>("app");
  EXPECT_EQ(app->featuredMediaPosts[0]->id, "a");
  EXPECT_EQ(app->appLinks->schema(), "vocalyne");
  EXPECT_EQ(app->appLinks->itunesAppId, 123456);

  const auto banner = mapped<SBBanner>("banner");
  EXPECT_EQ(banner->user->username, "ann");
  EXPECT_EQ(banner->ipadImageUrl, QUrl("https://img.example/pad.png"));
  EXPECT_EQ(banner->featureCount, 4);

  const auto hashtag = mapped<SBHashtag>("hashtag");
  EXPECT_TRUE(hashtag->featured);
  EXPECT_EQ(hashtag->posts.size(), 2);
  EXPECT_EQ(mapped<SBTagSearchResult>("tagSearchResult")->count, 17);
  EXPECT_EQ(mapped<SBReportReason>("reportReason")->reportUrl, QUrl("https://web.example/report/2"));
  // This address is compared as text, whereas the report address above is a parsed QUrl.
  EXPECT_EQ(mapped<SBAppdata>("appdata")->downloadUrl, "https://cdn.example/app-data/sound");
  EXPECT_EQ(mapped<SBMediaPostLike>("like")->likesCount, 11);
}

}  // namespace
