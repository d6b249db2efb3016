/*
 * Opens the promote sheet for a post, taps its playlist entry and checks what is sent to the
 * provider as the new playlist. answerPlaylistOf() sets the playlist the provider holds,
 * addToPlaylist() makes the taps, and saved() reads the lists back from the recorded requests,
 * which pile up over the test.
 */
#include "SonbrixKit/feed/SBPostPromoteViewModel.h"
#include "SonbrixKit/radio/SBRadioFeature.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayer.h"
#include "SonbrixKit/radio/SBUserFeedPlaylistModel.h"
#include "platform/ui/controllers/AlertController.h"
#include "tests/SonbrixKit/feed/FeedTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sonbrixtest {
namespace {

// The promote sheet's "Add to Playlist" as the program wires it.
class PlaylistEntryTest : public FeedTest {
 protected:
  void SetUp() override {
    // The radio player is shared by the process, so one left from an earlier test is dropped
    // before this test's session model is set.
    SBRadioFeature::resetRadioPlayer();
    SBRadioFeature::install();
    SBRadioFeature::radioPlayer()->setSessionModel(sessionModel);
    signIn("me");
    settings->setDisplayStreaming(true);
    provider->answer("POST", "playlist/posts", ProviderAnswer::json("{}"));
  }
  void TearDown() override { SBRadioFeature::resetRadioPlayer(); }

  void answerPlaylistOf(int count) {
    QJsonArray posts;
    for (int i = 0; i < count; ++i) posts.append(QJsonObject{{"videoID", QString("p%1").arg(i)}, {"profileID", "x"}});
    provider->answer("GET", "playlist/posts",
                     ProviderAnswer::json(QJsonDocument(QJsonObject{{"data", posts}}).toJson()));
  }
  void addToPlaylist(const QString& id) {
    auto sheet = std::make_shared<SBPostPromoteViewModel>(modelOf(appPost(id, "you")), manager);
    sheet->setShowAddToPlaylistPost(true);
    record(manager->action(sheet, {}));
    settle();
    ASSERT_TRUE(driver.tap("Add to Playlist"));
    settle();
  }
  QList<QStringList> saved() const {
    QList<QStringList> lists;
    for (const auto& request : provider->requests()) {
      if (request.method == "POST" && request.path == "playlist/posts") {
        lists << request.body.value_or(QVariantMap()).value("postIds").toStringList();
      }
    }
    return lists;
  }
};

TEST_F(PlaylistEntryTest, AddsThePostFirstInTheUsersPlaylistAndRefusesTheFiftyFirst) {
  answerPlaylistOf(2);
  addToPlaylist("new");
  ASSERT_EQ(saved().size(), 1);
  EXPECT_EQ(saved()[0], (QStringList{"new", "p0", "p1"}));

  // With the playlist at its maximum the add has to end in the alert. The saved count stays at the
  // 1 from the first add, which shows that no second list was sent.
  answerPlaylistOf(SBUserFeedPlaylistModel::maximumPosts);
  addToPlaylist("more");
  EXPECT_EQ(saved().size(), 1);
  const auto* alert = dynamic_cast<platform::ui::AlertController*>(presented());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), SBUserFeedPlaylistModel::limitMessage);
}

}  // namespace
}  // namespace sonbrixtest
