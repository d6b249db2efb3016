// The featured post list player, which no screen of the program opens yet, made by
// the factory the radio feature installs at start and pushed over the featured posts
// of the service's HTTPS stand-in. The first post's video is a real file served from
// 127.0.0.1; the second's cannot be fetched.
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/radio/SBFeaturedPostListPlayerController.h"
#include "SonbrixKit/radio/SBFeaturedPostListPlayerView.h"
#include "SonbrixKit/radio/SBFeaturedPostMediaPlayer.h"
#include "SonbrixKit/radio/SBFeaturedPostMediaPlayerView.h"
#include "SonbrixKit/radio/SBRadioFeature.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/radio/SBSonbrixRadioPlayListCell.h"
#include "SonbrixKit/social/models/SBFeaturedModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/render/PlayerLayer.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "tests/app/ProgramStandInTest.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/VideoFixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using platform::ui::NavigationController;

// Canned answers go in first, then the screen is opened, tapped through and asked for the id of
// the post it holds as current. The order matters: the featured page, or the error that takes its
// place, has to be served before openPlayer builds the screen, or the first load would find
// something else. openPlayer signs in, makes a session model and a view manager over a fresh
// navigation stack, and pushes what the factory returns. The tests then read the view's controls
// and the media player, waiting on a condition wherever the network or playback decides the
// moment.
class SBFeaturedPostListPlayerRoadTest : public standintest::ProgramStandInTest {
 protected:
  SBFeaturedPostListPlayerRoadTest() { window->makeKeyAndVisible(); }
  // The manager exists only once openPlayer has run, so a test that stops earlier leaves it null.
  // It dismisses what it still shows while the stack is in the window; the root is taken out after
  // that.
  ~SBFeaturedPostListPlayerRoadTest() override {
    if (manager) manager->dismissAll();
    window->setRootViewController(nullptr);
  }

  // The featured posts "f1" and "f3" (a two-second video) and "f2" (a video that is not there).
  void featurePostsWithVideos() {
    // Eight frames at four a second give the two seconds that the slider's maximum is compared
    // with later.
    testsupport::VideoSpec spec;
    spec.size = QSize(32, 32);
    spec.framesPerSecond = 4;
    spec.keyFrameInterval = 4;
    spec.frameColours = testsupport::distinctColours(8);
    const QString file = home.path() + "/f1.mov";
    testsupport::writeVideoFile(file, spec);
    QFile video(file);
    ASSERT_TRUE(video.open(QIODevice::ReadOnly));
    // The whole file is read into memory and served under the path that f1 and f3 both name.
    // Nothing is served for /missing.mov, which is what makes f2 unplayable.
    videos.serve("/f1.mov", video.readAll());
    // The parameter named video is the path on the server and hides the QFile of the same name
    // outside the lambda.
    const auto post = [&](const QString& id, const QString& video) {
      return QJsonObject{{"videoID", id},
                         {"profileID", "u2"},
                         {"username", "bea"},
                         {"postType", "VIDEO"},
                         {"featured", true},
                         {"aspectRatio", "1:1"},
                         {"videoUrl", videos.url(video).toString()}};
    };
    // The order of this array is the order of the rows, so f2 sits between two playable posts. As
    // f1 and f3 share one video, only their ids tell them apart.
    const QJsonObject page{
        {"data", QJsonArray{post("f1", "/f1.mov"), post("f2", "/missing.mov"), post("f3", "/f1.mov")}}};
    standIn.serveFixture("/v1/posts/featured", QJsonDocument(page).toJson());
  }
  // The screen the radio feature's factory makes over the featured posts, pushed.
  SBFeaturedPostListPlayerController* openPlayer() {
    signIn();
    auto sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());
    stack = std::make_shared<NavigationController>();
    // A plain controller lies at the bottom so that the player is the second on the stack. Closing
    // it must bring the count back from two to one, which the end of the first test waits for.
    stack->setViewControllers({std::make_shared<platform::ui::ViewController>()}, false);
    window->setRootViewController(stack);
    manager = std::make_shared<SBViewManager>(stack, false);
    sessionModel->addViewManager(manager);
    const auto& make = SBRadioFeature::featuredPostListPlayerScreen();
    // With no factory installed the caller gets null and its own assertion reports it; calling an
    // empty function would throw instead.
    if (!make) return nullptr;
    auto screen = make(SBFeedViewModel::create(std::make_shared<SBFeaturedModel>(sessionModel), manager));
    manager->pushViewController(screen);
    // The push has to be over and the views laid out before a test can tap a control or read a
    // row.
    driver.finishAnimations();
    window->layoutIfNeeded();
    // The pointer is borrowed: after the return the fixture holds no share in the screen, so it is
    // good only as long as the navigation stack keeps the screen.
    return dynamic_cast<SBFeaturedPostListPlayerController*>(screen.get());
  }
  QString playingId(SBFeaturedPostListPlayerController& screen) const {
    const auto& post = screen.currentPlayingModel();
    // With no current post the result is an empty string, which matches none of the ids, so a
    // comparison fails plainly and nothing null is dereferenced.
    return post ? SBRadioLook::postId(*post) : QString();
  }

  testsupport::LocalHttpServer videos;
  std::shared_ptr<NavigationController> stack;
  std::shared_ptr<SBViewManager> manager;
};

TEST_F(SBFeaturedPostListPlayerRoadTest, PlaysTheFirstPostAndAnUnplayableOneSaysSoAndCannotBeStarted) {
  // A fatal assertion in a helper returns from the helper alone. This wrapper makes the test stop
  // too when the video could not be read back.
  ASSERT_NO_FATAL_FAILURE(featurePostsWithVideos());
  auto* screen = openPlayer();
  ASSERT_TRUE(screen) << "the radio feature installs the player's factory";
  SBFeaturedPostListPlayerView& view = screen->playerView();
  platform::ui::TableView& list = view.playerListTableView();
  SBFeaturedPostMediaPlayer& player = screen->featuredPostPlayer();
  // The video is fetched over HTTP first, so the start of playback is waited for; the checks below
  // it hold from then on.
  ASSERT_TRUE(driver.waitFor([&] { return player.isPlayingItem(); })) << "the first post plays by itself";
  EXPECT_EQ(screen->title(), "Now Playing");
  EXPECT_TRUE(stack->isNavigationBarHidden());
  EXPECT_EQ(list.numberOfRows(0), 3);
  EXPECT_EQ(playingId(*screen), "f1");
  EXPECT_EQ(list.indexPathForSelectedRow(), (platform::ui::IndexPath{0, 0}));
  EXPECT_TRUE(view.playButton().isSelected());
  EXPECT_DOUBLE_EQ(view.timeSlider().maximumValue(), 2);
  EXPECT_FALSE(view.loadingView().isAnimating());
  EXPECT_TRUE(view.playbackMessageLabel().isHidden());
  EXPECT_TRUE(driver.waitFor([&] { return view.mediaPlayerView().mediaPlayer().isReadyForDisplay(); }))
      << "the video shows";
  shot("featured-list-player");

  ASSERT_TRUE(driver.tap(view.nextButton()));
  // The current post changes within the tap and needs no wait. That its video cannot be fetched is
  // known only later, so the message is waited for.
  EXPECT_EQ(playingId(*screen), "f2");
  ASSERT_TRUE(driver.waitFor([&] { return !view.playbackMessageLabel().isHidden(); }))
      << "a video that cannot be fetched says so";
  EXPECT_EQ(view.playbackMessageLabel().text(), "This video cannot be played");
  EXPECT_FALSE(view.playButton().isEnabled()) << "and cannot be started";
  // The controls stay fully visible over a post that cannot play, with both times at zero because
  // no length is known.
  EXPECT_EQ(view.playerOverlayControlsView().alpha(), 1);
  EXPECT_EQ(view.currentTimeLabel().text(), "00:00");
  EXPECT_EQ(view.remainingTimeLabel().text(), "-00:00");
  shot("featured-list-player-unplayable");

  ASSERT_TRUE(driver.tap(view.nextButton()));
  ASSERT_TRUE(driver.waitFor([&] { return player.isPlayingItem(); }));
  EXPECT_EQ(playingId(*screen), "f3");
  // Setting the slider's value moves only the slider; the call after it makes the player seek
  // there. From 1.5 of 2 seconds, half a second is left before the post ends by itself.
  view.timeSlider().setValue(1.5);
  screen->didSeeKTime();
  ASSERT_TRUE(driver.waitFor([&] { return !player.isPlayingItem(); })) << "the last post ends";
  EXPECT_EQ(playingId(*screen), "f3") << "the end of the list does not wrap";
  EXPECT_FALSE(view.playButton().isSelected());
  // A post that has ended can be started again, so the button is merely unselected, unlike the
  // disabled one of f2.
  EXPECT_TRUE(view.playButton().isEnabled());

  // The button and the end of playback differ at the last row: running out of video stays on f3,
  // while a tap on next goes round to f1.
  ASSERT_TRUE(driver.tap(view.nextButton()));
  EXPECT_EQ(playingId(*screen), "f1") << "next wraps to the first post";
  ASSERT_TRUE(driver.waitFor([&] { return player.isPlayingItem(); }));
  view.timeSlider().setValue(1.5);
  screen->didSeeKTime();
  // When f1 ends, the list moves to f2 although its video cannot be fetched: going on does not
  // skip a post that will not play.
  ASSERT_TRUE(driver.waitFor([&] { return playingId(*screen) == "f2"; })) << "playback goes on down the list";
  ASSERT_TRUE(driver.tap(view.backButton()));
  EXPECT_EQ(playingId(*screen), "f1");
  ASSERT_TRUE(driver.waitFor([&] { return player.isPlayingItem(); }));
  EXPECT_TRUE(view.playbackMessageLabel().isHidden());
  // With no row above f1 the current post stays the same, but playback stops, and the play button
  // is left ready to start it again.
  ASSERT_TRUE(driver.tap(view.backButton()));
  EXPECT_EQ(playingId(*screen), "f1") << "previous stops at the first post";
  EXPECT_FALSE(player.isPlayingItem());
  EXPECT_FALSE(view.playButton().isSelected());
  EXPECT_TRUE(view.playButton().isEnabled());

  window->layoutIfNeeded();
  // Row 1 is f2 while f1 is the current post, so the sheet's choice can be told apart from one
  // made for the current post.
  auto* second = dynamic_cast<SBSonbrixRadioPlayListCell*>(list.cellForRow({0, 1}));
  ASSERT_TRUE(second);
  ASSERT_TRUE(driver.tap(second->moreButton()));
  ASSERT_TRUE(driver.tap("View Post")) << "the row's sheet";
  // The sheet has to go and the feed has to be pushed, so the animations are finished anew on
  // every look.
  ASSERT_TRUE(driver.waitFor([&] {
    driver.finishAnimations();
    return dynamic_cast<SBFeedViewController*>(stack->topViewController()) != nullptr;
  })) << "the row's post opens in a feed of its own";
  EXPECT_EQ(playingId(*screen), "f1") << "the sheet acts on its row, not on the post that plays";
  EXPECT_FALSE(stack->isNavigationBarHidden());

  // The close button belongs to the player, so the feed above it is popped before the tap.
  stack->popViewController(false);
  driver.finishAnimations();
  ASSERT_TRUE(driver.tap(view.menuCloseButton()));
  EXPECT_TRUE(driver.waitFor([&] {
    driver.finishAnimations();
    return stack->viewControllers().size() == 1;
  })) << "closing leaves the screen";
}

TEST_F(SBFeaturedPostListPlayerRoadTest, AFailedFirstPageStopsTheSpinnerAndShowsTheEmptyList) {
  // The error is set on the featured path before the screen opens, so the first page itself fails.
  standIn.server().serve("/v1/posts/featured", testsupport::LocalHttpServer::Response{500, "{}"});
  auto* screen = openPlayer();
  ASSERT_TRUE(screen);
  SBFeaturedPostListPlayerView& view = screen->playerView();
  // The request is waited for first. A spinner that has not started yet also counts as not
  // animating, and would end the next wait too early.
  ASSERT_TRUE(driver.waitFor([&] { return standIn.server().requestCount("/v1/posts/featured") > 0; }));
  ASSERT_TRUE(driver.waitFor([&] { return !view.loadingView().isAnimating(); })) << "the spinner stops";
  EXPECT_FALSE(view.emptyListLabel().isHidden());
  EXPECT_EQ(view.emptyListLabel().text(), "No items available");
  EXPECT_EQ(view.playerListTableView().numberOfRows(0), 0);
  EXPECT_FALSE(screen->currentPlayingModel());
  // The button can still be tapped over an empty list, and the current post must stay null.
  ASSERT_TRUE(driver.tap(view.nextButton()));
  EXPECT_FALSE(screen->currentPlayingModel()) << "next has nothing to play";
}

}  // namespace
