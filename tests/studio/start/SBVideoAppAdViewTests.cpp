/*
 * Checks the card that advertises another app with a short movie, using scripted players in place
 * of real ones. The moviePlayerView hook makes a new player on each request and keeps it in
 * players, so the latest set-up is players.back(). Tests choose an ad type, then read the card's
 * labels and the player's recorded state. The last test goes through the project view, which shows
 * and hides the card.
 */
#include "studio/start/SBVideoAppAdView.h"
#include "studio/start/SBVocalyneProjectView.h"
#include "tests/studio/start/StartScreenTestSupport.h"

#include <QFileInfo>

using namespace platform::ui;

namespace {

class SBVideoAppAdViewTest : public starttest::StartScreenTest {
 protected:
  // Shared ownership keeps a player readable after the card has let go of it, which the checks on
  // released depend on.
  std::vector<std::shared_ptr<starttest::ScriptedPlayer>> players;
  void SetUp() override {
    StartScreenTest::SetUp();
    hooks.moviePlayerView = [this] {
      players.push_back(std::make_shared<starttest::ScriptedPlayer>());
      return players.back();
    };
    // Has to precede any setupPlayerView() call, since that is when the player is requested.
    SBHostServices::install(hooks);
  }
};

TEST_F(SBVideoAppAdViewTest, EachAdTypeShowsItsAppAndMovie) {
  struct Case {
    int type;
    QString name;
    QString movie;
  };
  // The number -1 matches no ad and gets the same card as 3, whose movie file does not carry the
  // app's name.
  const Case cases[] = {{0, "Blendora", "BlendoraAdVideo.mov"},
                        {1, "Lentrix", "LentrixAdVideo.mov"},
                        {2, "Subtilo", "SubtiloAdVideo.mov"},
                        {3, "Tessily", "VellumbraAd.mov"},
                        {-1, "Tessily", "VellumbraAd.mov"}};
  for (const Case& c : cases) {
    SBVideoAppAdView card;
    card.setupPlayerView(c.type);
    EXPECT_EQ(card.appLabel().text(), c.name) << c.type;
    // Stops here on a mismatch, as the lines below read the movie from that player.
    ASSERT_EQ(card.playerView(), players.back().get());
    EXPECT_EQ(QFileInfo(players.back()->movie.toLocalFile()).fileName(), c.movie) << c.type;
    // Catches a movie that is named correctly but missing on disk.
    EXPECT_TRUE(QFileInfo::exists(players.back()->movie.toLocalFile())) << c.type;
  }
  SBVideoAppAdView card;
  card.setupPlayerView(3);
  EXPECT_EQ(card.appInfoLabel().text(), "3D Photo Effects for Stories/Wallpaper");
}

TEST_F(SBVideoAppAdViewTest, TheMovieLoopsMutedOnceReady) {
  SBVideoAppAdView card;
  card.setupPlayerView(SBVideoAppAdView::Lentrix);
  starttest::ScriptedPlayer& player = *players.back();
  // Set-up alone must not start the movie; playback waits for the player's ready call, which the
  // test makes by hand.
  EXPECT_FALSE(player.playing);
  player.delegate->playerReady();
  EXPECT_TRUE(player.playing);
  EXPECT_EQ(player.volume, 0);
}

TEST_F(SBVideoAppAdViewTest, ASecondSetUpReplacesTheMovieAndCleanUpReleasesItInAnyState) {
  SBVideoAppAdView card;
  card.setupPlayerView(SBVideoAppAdView::Blendora);
  // Puts the first player in the playing state, while the second is never started, so release is
  // checked from both.
  players.back()->play();
  card.setupPlayerView(SBVideoAppAdView::Lentrix);
  ASSERT_EQ(players.size(), 2u);
  EXPECT_TRUE(players[0]->released);
  EXPECT_FALSE(players[0]->playing);
  EXPECT_EQ(players[0]->superview(), nullptr);
  EXPECT_EQ(QFileInfo(players[1]->movie.toLocalFile()).fileName(), "LentrixAdVideo.mov");
  EXPECT_EQ(players[1]->superview(), &card.videoContainerView());

  // Never started: still let go of.
  card.cleanupPlayerView();
  EXPECT_TRUE(players[1]->released);
  EXPECT_EQ(card.playerView(), nullptr);
}

TEST_F(SBVideoAppAdViewTest, HidingTheCardReleasesItsMovie) {
  SBVocalyneProjectView view;
  QList<bool> completions;
  view.showVideoAppAd(false, [&](bool finished) { completions << finished; });
  // The card was hidden already, so the completion has run without any animation being finished.
  EXPECT_EQ(completions, QList<bool>{true});

  view.videoAppAdView().setupPlayerView(SBVideoAppAdView::Lentrix);
  view.showVideoAppAd(true, [&](bool finished) { completions << finished; });
  driver.finishAnimations();
  EXPECT_FALSE(view.videoAppAdView().isHidden());
  view.showVideoAppAd(false, [&](bool finished) { completions << finished; });
  driver.finishAnimations();
  EXPECT_TRUE(view.videoAppAdView().isHidden());
  EXPECT_TRUE(players.back()->released);
  // One entry for each of the three calls: hiding the hidden card, showing it, hiding it again.
  EXPECT_EQ(completions, (QList<bool>{true, true, true}));
}

}  // namespace
