/*
 * Checks the conversion between content records and media posts in both directions, along with
 * copying and defaults. A record keeps some values under reserved keys in its appData; building a
 * post moves them to fields of their own, and building a record from a post puts the music back.
 * The settings behind the default category live in a temporary home, so tests do not affect each
 * other.
 */
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPhotoContent.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/SonbrixKit/core/records/RecordFixtures.h"
#include "tests/support/TemporaryHome.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Stored under the reserved key "sonbrixmusic", from which the post takes its music.
const QVariantMap song{
    {"artistId", "11"},
    {"trackId", "22"},
    {"artistName", "The Band"},
    {"trackCensoredName", "Song"},
    {"collectionCensoredName", "Album"},
    {"previewUrl", "https://music.example/preview.m4a"},
    {"trackTimeMillis", 180000},
    {"isPreviewTrack", true},
};

// The post carries appData as JSON text, not as a nested object, so it is parsed before comparing.
// Text that cannot be parsed gives an empty map.
QVariantMap jsonOf(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap(); }

class SBContentRecord : public testsupport::TemporaryHomeTest {
 protected:
  SBSettings settings{platform::foundation::UserDefaults::standard()};
};

TEST_F(SBContentRecord, TheReservedKeysGoIntoThePostAndStayOnlyInTheRecord) {
  SBVideoContent content(settings);
  content.caption = "hello";
  content.isPublic = true;
  content.appData = {{"sonbrixmusic", song}, {"sonbrixpushtoken", "endpoint-1"}, {"initialPostId", "p-0"}};
  content.replayGain = {{"gain", -3}};
  content.collaborators = {"c-1", "c-2"};
  content.videoUrl = QUrl::fromLocalFile("/tmp/render.mp4");
  content.aspectRatio = 8;

  const auto post = content.toMediaPostWithProfileId("me");
  const QJsonObject body = post->uploadCopy()->toJson();
  // Only the unreserved key is left in the text; the song and the push token have moved to "music"
  // and "snsEndpoint".
  EXPECT_EQ(jsonOf(body.value("appData").toString()), QVariantMap({{"initialPostId", "p-0"}}));
  EXPECT_EQ(body.value("snsEndpoint"), "endpoint-1");
  EXPECT_EQ(body.value("music").toObject().value("trackId"), "22");
  EXPECT_EQ(body.value("music").toObject().value("trackTimeMillis").toInteger(), 180000);
  EXPECT_EQ(body.value("soundgain"), R"({"gain":-3})");
  EXPECT_EQ(body.value("featured"), true);
  EXPECT_EQ(body.value("caption"), "hello");
  // The record holds the ratio as a number, 8, and the body carries it as the text "9:16".
  EXPECT_EQ(body.value("aspectRatio"), "9:16");
  EXPECT_EQ(body.value("collaborators").toArray().size(), 2);
  // The video URL points to a local file, so it has no place in the uploaded body.
  EXPECT_FALSE(body.contains("videoUrl"));
  EXPECT_FALSE(body.contains("adCampaign"));
  // The reserved keys are taken out of the post's data only, so the same record can be posted
  // again with its music and token.
  EXPECT_TRUE(content.appData.contains("sonbrixmusic"));
  EXPECT_TRUE(content.appData.contains("sonbrixpushtoken"));
}

// Empty dictionaries are posted as the text "{}" rather than as an empty string. The category -1
// is already turned into 0 when it is set, so the post gets 0 as well.
TEST_F(SBContentRecord, ARecordWithoutAppDataPostsEmptyObjectsAndKeepsThem) {
  SBVideoContent content(settings);
  content.setCategoryID(-1);
  const auto post = content.toMediaPostWithProfileId("me");
  EXPECT_EQ(post->appData, "{}");
  EXPECT_EQ(post->replayGain, "{}");
  EXPECT_EQ(post->categoryID, 0u);
  EXPECT_EQ(content.categoryID(), 0);
  EXPECT_FALSE(post->music());
}

TEST_F(SBContentRecord, ANewRecordTakesItsCategoryFromTheSettings) {
  EXPECT_EQ(SBVideoContent(settings).categoryID(), 0);
  settings.setShareOnlyToCategory(8);
  // The category is picked up when a record is built, so each check constructs a new one after the
  // setting has changed.
  EXPECT_EQ(SBVideoContent(settings).categoryID(), 8);
  EXPECT_EQ(SBPhotoContent(settings, {"c-1"}, "orig").categoryID(), 8);
  EXPECT_EQ(SBVideoContent(settings).prefilledHashtag(), "");
}

TEST_F(SBContentRecord, ACopyCarriesEveryFieldButTheOwnerAndOwnsItsDictionaries) {
  SBVideoContent source(settings, {"c-1"}, "orig");
  source.appData = {{"a", 1}};
  source.ownerProfileId = "owner";
  source.thumbnailUrl = QUrl::fromLocalFile("/tmp/t.jpg");
  source.featuredSocialNetwork = std::make_shared<SBSocialNetworkUser>();
  source.setCategoryID(-1);

  const auto copy = std::dynamic_pointer_cast<SBVideoContent>(source.copy());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->collaborators, QStringList{"c-1"});
  EXPECT_EQ(copy->originalPostId, "orig");
  EXPECT_EQ(copy->thumbnailUrl, source.thumbnailUrl);
  // The featured user is shared: the copy points to the same object instead of a duplicate.
  EXPECT_EQ(copy->featuredSocialNetwork, source.featuredSocialNetwork);
  EXPECT_EQ(copy->categoryID(), 0);
  EXPECT_TRUE(copy->ownerProfileId.isEmpty());
  // Writing to the copy must leave the source at its single entry.
  copy->appData.insert("b", 2);
  EXPECT_EQ(source.appData.size(), 1);
}

TEST_F(SBContentRecord, APhotoPostsAnOriginalOnlyWhenItsFileExists) {
  SBPhotoContent photo(settings);
  photo.photoURL = QUrl::fromLocalFile(home.path() + "/photo.jpg");
  // Without a separate thumbnail the photo itself serves as one.
  EXPECT_EQ(photo.thumbnailUrl(), photo.photoURL);
  EXPECT_EQ(photo.toMediaPostWithProfileId("me")->hasOriginalPhoto, false);

  // Naming an original is not enough, because the file does not exist yet. The disk is checked
  // again at each conversion, so the same record reports true once the file has been written.
  photo.orignalPhotoURL = QUrl::fromLocalFile(home.path() + "/original.jpg");
  EXPECT_EQ(photo.toMediaPostWithProfileId("me")->hasOriginalPhoto, false);
  QFile original(photo.orignalPhotoURL.toLocalFile());
  ASSERT_TRUE(original.open(QIODevice::WriteOnly));
  original.write("jpeg");
  original.close();
  EXPECT_EQ(photo.toMediaPostWithProfileId("me")->hasOriginalPhoto, true);
}

TEST_F(SBContentRecord, APostBuildsARecordWithItsMusicEvenWhenItsAppDataIsUnreadable) {
  auto post = SBMediaPost::fromJson(recordtest::fixtureObject("posts", "full"));
  ASSERT_TRUE(post);
  // The braced list holds its own copies of both strings, so assigning to the post inside the loop
  // does not disturb the next round.
  for (const QString& appData : {post->appData, QString("{broken")}) {
    post->appData = appData;
    const auto content = SBContent::fromMediaPost(*post, settings);
    const auto video = std::dynamic_pointer_cast<SBVideoContent>(content);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->collaborators, QStringList({"c-1", "c-2"}));
    EXPECT_EQ(video->originalPostId, "post-9");
    EXPECT_EQ(video->ownerProfileId, "owner-9");
    EXPECT_EQ(video->categoryID(), 8);
    EXPECT_EQ(video->replayGain.value("gain").toDouble(), -6.5);
    // Expected in both rounds, so the music has to be rebuilt from the post's own fields and not
    // from the appData text, which is broken in the second.
    const QVariantMap music = video->appData.value("sonbrixmusic").toMap();
    EXPECT_EQ(music.value("videoURL"), "https://cdn.example/post-9.mp4");
    const QVariantMap metadata = music.value("metadata").toMap();
    EXPECT_EQ(metadata.value("songName"), "Song");
    EXPECT_EQ(metadata.value("songPurchaseInfo").toMap().value("artistId").toLongLong(), 123);
  }
  // The loop leaves the post with the broken text, so a key that exists only in appData is simply
  // missing from the record.
  EXPECT_EQ(SBContent::fromMediaPost(*post, settings)->appData.value("initialPostId"), QVariant());
}

}  // namespace
