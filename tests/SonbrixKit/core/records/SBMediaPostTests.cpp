/*
 * Checks how a media post is read from JSON, written back, and asked for derived values such as
 * user rights, the upload copy and the audio address. The tests on reading, rights and uploading
 * load a named object from the "posts" fixtures through postFixture and compare the getters with
 * the toJson output. The audio address and app data tests fill a default-constructed post by hand
 * instead. Expected texts such as owner-9 or c-2 mirror the fixture contents, so a fixture and the
 * checks on it have to change together.
 */
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "tests/SonbrixKit/core/records/RecordFixtures.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using recordtest::fixtureObject;

// Reports a failed read with the fixture name and the error text, then hands back an empty post.
// EXPECT does not leave the test, so callers can dereference the returned pointer without a null
// check; after a failure their checks run against default values.
std::shared_ptr<SBMediaPost> postFixture(const QString& name) {
  platform::foundation::Error error;
  auto post = SBMediaPost::fromJson(fixtureObject("posts", name), &error);
  EXPECT_TRUE(post) << name.toStdString() << ": " << error.description().toStdString();
  return post ? post : std::make_shared<SBMediaPost>();
}

// Looks at the top level only. A null inside a nested object is not seen, which is why the upload
// test calls this again for the music object. An empty object gives false.
bool hasNullMember(const QJsonObject& object) {
  return std::any_of(object.begin(), object.end(), [](const auto& member) { return member.isNull(); });
}

TEST(SBMediaPostRecord, TheFixturesReadAsTheServiceMeansThem) {
  EXPECT_EQ(postFixture("idOnlyAsPostId")->id, "post-1");
  EXPECT_EQ(postFixture("postIdNullKeepsVideoID")->id, "video-1");

  // The count is corrected on reading, not just in the getter's answer: toJson writes the same 0
  // back.
  EXPECT_EQ(postFixture("negativeLikes")->likesCount(), 0);
  EXPECT_EQ(postFixture("negativeLikes")->toJson().value("likesCount"), 0);
  EXPECT_FALSE(postFixture("noLikes")->likesCount());

  // An aspect ratio that is not recognised stays 0 in the field, and "1:1" appears only when the
  // post is written. Code that reads the field directly must therefore cope with 0 itself, for
  // instance before dividing by it.
  const auto unknownAspect = postFixture("unknownAspect");
  EXPECT_EQ(unknownAspect->aspectRatio, 0);
  EXPECT_EQ(unknownAspect->toJson().value("aspectRatio"), "1:1");
  EXPECT_EQ(postFixture("knownAspect")->toJson().value("aspectRatio"), "9:16");

  const auto vine = postFixture("featuredOnVine");
  EXPECT_EQ(vine->featuredMeta->socialNetwork(), SBMediaPostFeaturedMeta::vineV2);
  EXPECT_EQ(vine->toJson().value("featuredMeta").toObject().value("socialNetwork"), "Vinev2");
  EXPECT_EQ(vine->username(), "viner");
  EXPECT_FALSE(vine->isFeaturedWithSonBrix());

  // Without a usable artist the whole music part counts as absent: the getter gives none and the
  // key is left out of the JSON rather than written as null or as an empty object.
  const auto noArtist = postFixture("emptyArtist");
  EXPECT_FALSE(noArtist->music());
  EXPECT_FALSE(noArtist->hasMusic());
  EXPECT_FALSE(noArtist->toJson().contains("music"));

  EXPECT_EQ(postFixture("noLikes")->requestedFrom(), "Unknown");
}

TEST(SBMediaPostRecord, AFullPostReadsItsPartsAndDerivedValues) {
  const auto post = postFixture("full");
  EXPECT_EQ(post->caption(), "caption with @ann");
  EXPECT_TRUE(post->isVideo());
  EXPECT_TRUE(post->isSonBrixPost());
  EXPECT_EQ(post->requestedFrom(), "feed");
  ASSERT_TRUE(post->music());
  EXPECT_EQ(post->music()->artistId, "123");
  EXPECT_TRUE(post->music()->isPreviewTrack);
  EXPECT_TRUE(post->hasMusic());
  EXPECT_EQ(post->appLinks->schema(), "vocalyne");
  EXPECT_TRUE(post->appLinks->collaborationEnabled);
  EXPECT_EQ(post->decodeReplayGain().toMap().value("gain").toDouble(), -6.5);
  EXPECT_EQ(post->appdataContent().toList().value(0).toString(), "https://cdn.example/a");

  // ASSERT is needed here and on the size below, because the lines that follow dereference the
  // page and its first comment.
  ASSERT_TRUE(post->comments);
  EXPECT_EQ(post->comments->after, 31);
  const auto comments = post->comments->records<SBMediaPostComment>();
  ASSERT_EQ(comments.size(), 1);
  EXPECT_EQ(comments[0]->user->userId, "u-7");
  EXPECT_EQ(comments[0]->mentions[0]->userID(), "p-5");
  const QJsonObject written = post->toJson().value("comments").toObject();
  EXPECT_EQ(written.value("data").toArray().first().toObject().value("_id"), "cm-1");

  // The caption is handed out in the shape of a comment, with the post's owner as its author.
  const auto shown = post->captionWithMentions();
  EXPECT_EQ(shown->user->userId, "owner-9");
  EXPECT_EQ(shown->comment, "caption with @ann");
}

TEST(SBMediaPostRecord, RightsFollowTheSignedInUser) {
  const auto post = postFixture("full");
  struct Case {
    QString signedIn;
    bool owner;
    bool collaborator;
    bool promoter;
  };
  // Each row signs in as one id and expects at most one right, so an owner does not also count as
  // collaborator or promoter. The first row has no signed-in user and gets no right.
  for (const Case& c : {Case{{}, false, false, false}, Case{"owner-9", true, false, false},
                        Case{"c-2", false, true, false}, Case{"promoter", false, false, true}}) {
    EXPECT_EQ(post->isLoggedInUserPost(c.signedIn), c.owner) << c.signedIn.toStdString();
    EXPECT_EQ(post->isLoggedInUserCollabPost(c.signedIn), c.collaborator) << c.signedIn.toStdString();
    EXPECT_EQ(post->isLoggedInUserPromotedPost(c.signedIn), c.promoter) << c.signedIn.toStdString();
  }
  // Here the post has no owner and nobody is signed in. A bare comparison of the two ids would
  // find them equal, so an empty id has to be refused explicitly.
  EXPECT_FALSE(SBMediaPost().isLoggedInUserPost({}));
  EXPECT_TRUE(post->isCreatedInCurrentApp("vocalyne"));
  EXPECT_FALSE(post->isCreatedInCurrentApp({}));
}

TEST(SBMediaPostRecord, TheUploadCopyCarriesNoMediaAddressesNoNullsAndNoPostId) {
  const auto post = postFixture("full");
  // Prepares values the copy has to deal with: the fixture's "feed" is cleared, so that "Unknown"
  // must be filled in, and a local file address is set, which must not be sent.
  post->setRequestedFrom({});
  post->photoUrl = QUrl("file:///tmp/photo.jpg");
  const QJsonObject json = post->uploadCopy()->toJson();
  for (const char* key : {"videoUrl", "thumbnailUrl", "photoUrl", "originalPhotoUrl", "postId"})
    EXPECT_FALSE(json.contains(key)) << key;
  EXPECT_EQ(json.value("requestedFrom"), "Unknown");
  EXPECT_FALSE(hasNullMember(json));
  EXPECT_FALSE(hasNullMember(json.value("music").toObject()));
  // The addresses are dropped from the copy only; the original post still needs its video address
  // after the upload copy is made.
  EXPECT_EQ(post->videoUrl, QUrl("https://cdn.example/post-9.mp4"));
}

TEST(SBMediaPostRecord, TheAudioAddressKeepsEachPartOfThePathAsItStands) {
  const QString host = "stream.example";
  struct Case {
    const char* id;
    const char* pageUrl;
    const char* expected;
  };
  // The path after the media name comes from the page address if there is one, and otherwise from
  // vocalyne/p/ and the id, so the first two rows give the same result. In the last row the slash
  // of ../x is written as %2F, which keeps the id a single segment.
  for (const Case& c : {
           Case{"p1", "https://web.example/vocalyne/p/p1",
                "https://stream.example/vorpath/_definst_/smil:amazons3/media/vocalyne/p/p1/audio.smil/playlist.m3u8"},
           Case{"p1", "",
                "https://stream.example/vorpath/_definst_/smil:amazons3/media/vocalyne/p/p1/audio.smil/playlist.m3u8"},
           // Escaped characters of the page path are not decoded into a query or new segments.
           Case{"p1", "https://web.example/vocalyne/p/a%3Fb%2Fc",
                "https://stream.example/vorpath/_definst_/smil:amazons3/media/vocalyne/p/a%3Fb%2Fc/audio.smil/"
                "playlist.m3u8"},
           Case{"../x", "",
                "https://stream.example/vorpath/_definst_/smil:amazons3/media/vocalyne/p/..%2Fx/audio.smil/"
                "playlist.m3u8"},
       }) {
    SBMediaPost post;
    post.id = c.id;
    post.pageUrl = QUrl(c.pageUrl);
    const QUrl url = post.audioUrl(host, "media");
    EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(), c.expected) << c.id << " " << c.pageUrl;
    EXPECT_FALSE(url.hasQuery()) << c.pageUrl;
  }
  // With neither an id nor a page address there is nothing to build a path from. An id of ".." is
  // refused as well: it has no slash to escape, and as a whole segment it would mean the parent
  // directory.
  EXPECT_FALSE(SBMediaPost().audioUrl(host, "media").isValid());
  SBMediaPost climbing;
  climbing.id = "..";
  EXPECT_FALSE(climbing.audioUrl(host, "media").isValid());
  SBMediaPost local;
  local.id = "p1";
  // A port is a legitimate part of the host argument, but a path, a user name or a query in it
  // makes the address invalid.
  EXPECT_EQ(local.audioUrl("127.0.0.1:4443", "media").toString(),
            "https://127.0.0.1:4443/vorpath/_definst_/smil:amazons3/media/vocalyne/p/p1/audio.smil/playlist.m3u8");
  for (const char* notAHost : {"stream.example/other", "user@stream.example", "stream.example?x=1"}) {
    EXPECT_FALSE(local.audioUrl(notAHost, "media").isValid()) << notAHost;
  }
}

TEST(SBMediaPostRecord, UnreadableAppDataIsNoneAndTheRecordStaysUsable) {
  SBMediaPost post;
  post.appData = "{not json";
  EXPECT_FALSE(post.decodeAppData().isValid());
  EXPECT_FALSE(post.appdataContent().isValid());
  post.appData.clear();
  EXPECT_FALSE(post.decodeAppData().isValid());
}

TEST(SBMediaPostRecord, APostOfTheWrongTypesIsAMappingError) {
  platform::foundation::Error error;
  EXPECT_FALSE(SBMediaPost::fromJson(fixtureObject("posts", "wrongTypes"), &error));
  EXPECT_FALSE(error.domain.isEmpty());
}

}  // namespace
