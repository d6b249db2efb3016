/*
 * Runs the playlist model against a provider with canned answers and checks two things: the ids
 * the model shows and the lists it posts back. A test sets the GET answer before it loads a model,
 * then edits the model and reads the requests the provider has gathered. Those requests are shared
 * by the models of one test and pile up until they are cleared, so counts of saved lists cover
 * earlier steps too.
 */
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/radio/SBUserFeedPlaylistModel.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using reactivetest::EventRecorder;
using sonbrixtest::ProviderAnswer;

namespace {

// The defaults describe a public post that already carries its loudness, so a case spells out only
// what differs.
struct ListedPost {
  QString id;
  bool isPublic = true;
  bool levelled = true;
};

class SBUserFeedPlaylistModelTest : public sonbrixtest::SocialModelTest {
 protected:
  // Signed in as "me", so a model for "me" is the user's own playlist and one for "you" is
  // foreign.
  SBUserFeedPlaylistModelTest() { signIn("me"); }

  // The playlist (or recent posts) of `owner` as the service answers it.
  void answerList(const QString& path, const std::vector<ListedPost>& posts) {
    QJsonArray data;
    for (const ListedPost& post : posts) {
      QJsonObject record{{"videoID", post.id}, {"profileID", "owner"}, {"featured", post.isPublic}};
      // The gain is sent as a string that itself holds JSON, not as a nested object. A post
      // without the key is one whose loudness the model has to ask for.
      if (post.levelled) record.insert("soundgain", R"({"avg":-3.5,"peak":0.9})");
      data.append(record);
    }
    provider->answer("GET", path, ProviderAnswer::json(QJsonDocument(QJsonObject{{"data", data}}).toJson()));
  }
  void answerPlaylist(const QStringList& ids) {
    std::vector<ListedPost> posts;
    for (const QString& id : ids) posts.push_back({id});
    answerList("playlist/posts", posts);
  }

  std::shared_ptr<SBUserFeedPlaylistModel> loaded(const QString& owner = "me") {
    auto model = std::make_shared<SBUserFeedPlaylistModel>(sessionModel, owner);
    // The recorder is dropped, so a load that fails shows up only in what the caller checks next.
    record(model->loadUserPlayList());
    return model;
  }

  // The id lists sent to the service as the new playlist, oldest first.
  QList<QStringList> savedLists() const {
    QList<QStringList> saved;
    for (const auto& request : provider->requests()) {
      if (request.method == "POST" && request.path == "playlist/posts") {
        // A POST without a body still adds an entry, an empty list, so the number of entries
        // equals the number of saves sent.
        saved.append(request.body.value_or(QVariantMap()).value("postIds").toStringList());
      }
    }
    return saved;
  }
  // Joins the ids of all loudness requests since the last clear, however the model splits them
  // into calls.
  QStringList loudnessAskedFor() const {
    QStringList ids;
    for (const auto& request : provider->requests()) {
      if (request.path == "mediaservice/gain/posts")
        ids += request.body.value_or(QVariantMap()).value("ids").toStringList();
    }
    return ids;
  }

  static QStringList numbered(int count) {
    QStringList ids;
    // numbered(3) gives p0, p1, p2. None of them equals "new", so adding that post is not taken
    // for a duplicate.
    for (int i = 0; i < count; ++i) ids.append(QString("p%1").arg(i));
    return ids;
  }
};

TEST_F(SBUserFeedPlaylistModelTest, ShowsOnlyPublicPostsOfAnotherUsersPlaylistAndAsksLoudnessForUnlevelledOnes) {
  // "private" is neither public nor levelled, while "quiet" is public but not levelled. Together
  // they tell the filter on visibility from the request for loudness.
  const std::vector<ListedPost> posts = {{"public"}, {"private", false, false}, {"quiet", true, false}};
  const struct {
    const char* name;
    QString owner;
    bool openPosts;
    QString path;
    QStringList shown;
  } cases[] = {
      {"own playlist", "me", false, "playlist/posts", {"public", "private", "quiet"}},
      {"another user's playlist", "you", false, "playlist/posts", {"public", "quiet"}},
      {"another user's recent posts", "you", true, "profile/you/posts/recent", {"public", "private", "quiet"}},
  };
  for (const auto& c : cases) {
    // Without this the loudness ids of the case before would satisfy the checks of this one.
    provider->clearRequests();
    answerList(c.path, posts);
    auto model = std::make_shared<SBUserFeedPlaylistModel>(sessionModel, c.owner);
    // Must come before the load, since it decides which path is asked: the playlist or the recent
    // posts.
    model->setUseOpenPosts(c.openPosts);
    const EventRecorder page = record(model->loadUserPlayList());

    ASSERT_TRUE(page.completed()) << c.name;
    EXPECT_EQ(model->userPlaylist(), c.shown) << c.name;
    // The page handed to the subscriber has to be filtered as well, not just the model's own list.
    EXPECT_EQ(page.values().value(0).value<std::shared_ptr<SBPagination>>()->data.size(), c.shown.size()) << c.name;
    // Holds even where the post is hidden: for the playlist of "you", "private" is left out of the
    // list but its loudness is still requested.
    EXPECT_TRUE(loudnessAskedFor().contains("private")) << c.name;
    EXPECT_TRUE(loudnessAskedFor().contains("quiet")) << c.name;
    EXPECT_FALSE(loudnessAskedFor().contains("public")) << c.name;
    for (const auto& request : provider->requests()) {
      if (request.path == "profile/you/posts/recent") {
        // Recent posts are asked for ten at a time; the two playlist cases send no such request
        // and pass through here unchecked.
        EXPECT_EQ(request.query.value("size").toInt(), 10);
      }
    }
  }
}

TEST_F(SBUserFeedPlaylistModelTest, AddsAPostFirstUntilThePlaylistHoldsFifty) {
  provider->answer("POST", "playlist/posts", ProviderAnswer::json("{}"));
  const auto added = post("new", "owner");

  // One below the limit: 49 posts plus the new one make exactly 50, which is still accepted.
  answerPlaylist(numbered(49));
  auto model = loaded();
  const EventRecorder accepted = record(model->addMediaPostToPlaylist(added, 0));
  EXPECT_TRUE(accepted.completed());
  ASSERT_EQ(savedLists().size(), 1);
  // Index 0 puts the new post ahead of p0, and the whole list is sent, not just the added id.
  EXPECT_EQ(savedLists()[0], QStringList{"new"} + numbered(49));
  EXPECT_EQ(model->userPlaylist().size(), 50);

  answerPlaylist(numbered(50));
  // A fresh model is loaded because the answer has changed; with 50 posts already there the add
  // ends in an error.
  const EventRecorder refused = record(loaded()->addMediaPostToPlaylist(added, 0));
  ASSERT_TRUE(refused.error());
  EXPECT_EQ(refused.error()->description(), SBUserFeedPlaylistModel::limitMessage);

  // Neither a post already listed nor an add to another user's playlist is an error: both
  // complete, but nothing is sent.
  answerPlaylist({"new", "old"});
  EXPECT_TRUE(record(loaded()->addMediaPostToPlaylist(added, 0)).completed());
  answerPlaylist({"old"});
  EXPECT_TRUE(record(loaded("you")->addMediaPostToPlaylist(added, 0)).completed());
  // No requests were cleared in this test, so the one list counted here is the accepted add from
  // the start.
  EXPECT_EQ(savedLists().size(), 1) << "a refused, duplicate or foreign add was sent";
}

TEST_F(SBUserFeedPlaylistModelTest, AFailedRemovalReportsTheSaveErrorAndKeepsTheServicesList) {
  answerPlaylist({"a", "b", "c"});
  provider->answer("POST", "playlist/posts",
                   ProviderAnswer::error(SBErrorDomain::root().errorWithErrorCode(500, QStringLiteral("busy"))));
  auto model = loaded();
  const EventRecorder failed = record(model->removeMediaPostFromPlaylist(post("b", "owner")));
  ASSERT_TRUE(failed.error());
  EXPECT_EQ(failed.error()->description(), "busy");
  // After the refused save "b" is back in its old place, so the model does not drift from what the
  // service holds.
  EXPECT_EQ(model->userPlaylist(), (QStringList{"a", "b", "c"}));

  provider->answer("POST", "playlist/posts", ProviderAnswer::json("{}"));
  EXPECT_TRUE(record(model->removeMediaPostFromPlaylist(post("b", "owner"))).completed());
  // The GET answer still lists "b", so this result comes from the removal itself and not from
  // loading the list again.
  EXPECT_EQ(model->userPlaylist(), (QStringList{"a", "c"}));
  EXPECT_EQ(savedLists().last(), (QStringList{"a", "c"}));

  const int sent = savedLists().size();
  // "z" is not in the list, so there is nothing to save; the call still completes and delivers one
  // page.
  const EventRecorder absent = record(model->removeMediaPostFromPlaylist(post("z", "owner")));
  EXPECT_TRUE(absent.completed());
  EXPECT_EQ(absent.values().size(), 1) << "the reloaded page";
  EXPECT_EQ(savedLists().size(), sent);
}

TEST_F(SBUserFeedPlaylistModelTest, MovesAPostOnlyWithinTheUsersOwnPlaylist) {
  provider->answer("POST", "playlist/posts", ProviderAnswer::json("{}"));
  // The target counts positions after the post has been taken out: 0→2 turns a b c d into b c d,
  // then puts a at index 2, giving b c a d. Indexes outside 0 to 3 and a move onto itself expect
  // an empty `sent`.
  const struct {
    int from, to;
    QStringList sent;
  } cases[] = {
      {0, 2, {"b", "c", "a", "d"}}, {3, 0, {"d", "a", "b", "c"}}, {4, 0, {}}, {0, 4, {}}, {1, 1, {}}, {-1, 0, {}}};
  for (const auto& c : cases) {
    provider->clearRequests();
    answerPlaylist({"a", "b", "c", "d"});
    const EventRecorder moved = record(loaded()->reorderMediaPostAtIndex(c.from, c.to));
    EXPECT_TRUE(moved.completed()) << c.from << "→" << c.to;
    // An empty `sent` means no request at all, which differs from one request carrying an empty
    // list.
    EXPECT_EQ(savedLists(), c.sent.isEmpty() ? QList<QStringList>() : QList<QStringList>{c.sent})
        << c.from << "→" << c.to;
  }

  provider->clearRequests();
  answerPlaylist({"a", "b"});
  // 0→1 is a valid move in a list of two, so only the foreign owner can be what keeps it from
  // being saved.
  EXPECT_TRUE(record(loaded("you")->reorderMediaPostAtIndex(0, 1)).completed());
  EXPECT_TRUE(savedLists().isEmpty()) << "another user's playlist was saved as the user's own";
}

}  // namespace
