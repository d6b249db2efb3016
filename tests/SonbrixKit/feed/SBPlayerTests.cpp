/*
 * Drives SBPlayer through a post's video: binding, loading from a local server, playing, pausing,
 * scrubbing, looping and release. Tests move the device's sound clock by hand with advance(),
 * while loading and seeking need the run loop to turn, so they wait with runLoopUntil before they
 * check. The picture on screen is identified by its colour, which is compared with the colours
 * entry for the time the sound has reached. startToPlay() is a toggle, so what it does depends on
 * the state left by the calls before it.
 */
#include "SonbrixKit/feed/SBMediaViewModel.h"
#include "SonbrixKit/feed/SBPlayer.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Clock.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/render/PlayerLayer.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/SonbrixKit/feed/InlinePlayerTest.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/EncodedPictures.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PaintCountingHost.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TestTlsIdentity.h"
#include "tests/support/VideoFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using platform::foundation::NotificationCenter;
using sonbrixtest::InlinePlayerTest;
using testsupport::LocalHttpServer;

// The two texts treat fractions differently. Remaining time is rounded, so 75.5 becomes 76 and
// reads 01:16, and 59.6 carries over into 01:00. Seek time is cut, so 65.9 stays 65 and reads
// 01:05. The spoken form handles minutes and seconds; a text with three parts such as 1:2:3 comes
// back unchanged.
TEST(InlinePlayerTexts, RemainingAndSpokenTimes) {
  const struct {
    double remaining;
    const char* text;
  } remaining[] = {{75.5, "01:16"}, {9, "00:09"}, {59.6, "01:00"}, {0.2, "00:00"}, {600, "10:00"}};
  for (const auto& c : remaining) EXPECT_EQ(SBPlayer::remainingTimeText(c.remaining), c.text) << c.remaining;

  EXPECT_EQ(SBPlayer::convertSeekTimeInterval(65.9), "01:05");
  EXPECT_EQ(SBPlayer::accessibilityLabelForTimeString(SBPlayer::convertSeekTimeInterval(65)), "01 Minutes, 05 Seconds");
  EXPECT_EQ(SBPlayer::accessibilityLabelForTimeString("1:2:3"), "1:2:3");
}

// The frames depend on the width of 320: the icon ends at 285 + 25 = 310, ten short of the right
// edge, and the remaining time ends at 278 + 40 = 318. The fifteen seconds are shown before a view
// model is bound.
TEST_F(InlinePlayerTest, UnboundShowsFifteenSecondsAndLaysOutIconAndBar) {
  first->layoutIfNeeded();
  EXPECT_EQ(first->playerRemainingLabel().text(), "00:15");
  EXPECT_EQ(first->videoPlayPauseButton().frame(), QRectF(285, 10, 25, 25));
  EXPECT_EQ(first->playerControlView().frame(), QRectF(0, 200, 320, 40));
  EXPECT_EQ(first->playerProgress().frame(), QRectF(12, 8, 258, 20));
  EXPECT_EQ(first->playerRemainingLabel().frame(), QRectF(278, 8, 40, 20));
  EXPECT_EQ(first->thumbnailView().accessibilityLabel(), "Video, double tap to play and pause");
}

TEST_F(InlinePlayerTest, ATapStreamsThePostAndPlaysPictureAndSoundOnTheDeviceClock) {
  int willPlay = 0;
  const auto radio = NotificationCenter::defaultCenter().addObserver(SBPlayer::willPlayVideoItemNotification, nullptr,
                                                                     nullptr, [&](const auto&) { ++willPlay; });
  // With timers on a virtual clock, the icon's flashing moves on by advanceBy() below rather than
  // by the time the test happens to take.
  platform::foundation::VirtualTimerClock timers;
  const auto media = mediaOf(QStringLiteral("/videos/post.mov"));
  media->setAutoPlay(true);
  first->setViewModel(media);
  // The poster arrives over the network, so the run loop has to turn until it does; the play icon
  // is checked and the tap made after that.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !first->thumbnailView().image().isNull(); }));
  EXPECT_FALSE(first->videoPlayPauseButton().isHidden());

  ASSERT_TRUE(driver.tap(first->thumbnailView()));
  // Checked straight after the tap, before waiting for the video: the notification and the
  // clearing of autoPlay belong to the start of the play, not to the end of loading.
  EXPECT_EQ(willPlay, 1);
  EXPECT_FALSE(media->autoPlay()) << "the play is counted";
  EXPECT_TRUE(first->videoPlayPauseButton().isHighlighted()) << "the pause icon flashes while loading";
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return first->isPlaying(); }));
  EXPECT_EQ(server.requestCount(QStringLiteral("/videos/post.mov")), 1);
  // The picture keeps time with the sound because the player's master clock is the audio output's
  // own clock; a separate clock could drift away from what is heard.
  EXPECT_EQ(first->player()->masterClock(), output->clock());
  timers.advanceBy(0.5);
  EXPECT_EQ(first->videoPlayPauseButton().alpha(), 0) << "the flashing ends once the video shows";

  EXPECT_TRUE(testsupport::closeTo(shownColour(*first), colours[0], 12));
  // Moves the sound's clock, not the wall clock. Picture 6 after 3.2 s fits two pictures a second:
  // 3.2 * 2 = 6.4, cut to 6.
  advance(3.2);
  EXPECT_TRUE(testsupport::closeTo(shownColour(*first), colours[6], 12)) << "the picture follows the device clock";
  EXPECT_TRUE(soundWasHeard(*device));
  EXPECT_TRUE(first->playerControlView().isHidden());
}

// Each picture of the post's video has a colour of its own: the picture drawn at a
// moment of the sound's clock is the one of that moment, for as long as it plays.
TEST_F(InlinePlayerTest, ThePictureDrawnIsTheOneOfTheMomentTheSoundHasReached) {
  first->setViewModel(mediaOf(QStringLiteral("/videos/post.mov")));
  startAndWaitForPicture(*first);
  // The clock may already have run while the first picture was awaited, so the moments below are
  // counted from here and not from zero.
  const double start = device->currentTime();
  for (const double at : {0.25, 1.3, 2.8, 4.1, 7.6, 11.2}) {
    // Advances by what is still missing to the absolute moment, so small errors do not add up over
    // the steps: from 0.25 to 1.3 that is 1.05 s.
    advance(at - (device->currentTime() - start));
    // Cut, not rounded, since a picture stays up until the next one is due: at two pictures a
    // second, 1.3 s gives 2.6 and so picture 2.
    const int frame = int(at * framesPerSecond);
    EXPECT_NEAR(first->player()->currentTime().seconds(), at, 0.02);
    EXPECT_TRUE(testsupport::closeTo(shownColour(*first), colours[frame], 12)) << "at " << at << " s, frame " << frame;
  }
}

// A window draws a playing video frame after frame, and nothing more once it is
// paused or has been put away.
TEST_F(InlinePlayerTest, AWindowWhoseVideoStoppedDrawsNothingMore) {
  testsupport::PaintCountingHost host(window);
  host.show();
  // A window that is not yet exposed does not paint, so counting before this point could pass or
  // fail for the wrong reason.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return host.isExposed() && host.paints > 0; }));
  first->setViewModel(mediaOf(QStringLiteral("/videos/post.mov")));
  startAndWaitForPicture(*first);
  // Clears the paints made while showing and loading, so that the count below covers just the one
  // second of play.
  host.paints = 0;
  testsupport::runLoopFor(1.0);
  EXPECT_GT(host.paints, 3) << "the playing video";
  // Once what the stop set going has settled (a loaded machine may take a while), a whole second passes undrawn.
  const auto aSecondUndrawn = [&] { return secondUndrawn(host); };
  // The video is playing, so this call pauses it; the same call two statements on resumes it, and
  // endDisplaying() then meets a running video.
  first->startToPlay();
  EXPECT_TRUE(testsupport::runLoopUntil(aSecondUndrawn, 20)) << "paused, drawn " << host.paints << " times a second";
  first->startToPlay();
  advance(1);
  first->endDisplaying();
  EXPECT_TRUE(testsupport::runLoopUntil(aSecondUndrawn, 20)) << "put away, drawn " << host.paints << " times a second";
}

// A row bound anew while its poster loads, then to a post without a poster, leaves no
// spinner turning: the window that played the video stops drawing.
TEST_F(InlinePlayerTest, ARowReboundWhileItsPosterLoadsLeavesTheWindowUndrawn) {
  testsupport::PaintCountingHost host(window);
  host.show();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return host.isExposed() && host.paints > 0; }));
  first->setViewModel(mediaOf(QStringLiteral("/videos/post.mov")));
  startAndWaitForPicture(*first);
  advance(0.5);
  first->endDisplaying();

  server.serve(QStringLiteral("/thumbs/slow.png"),
               {200, testsupport::encodedPicture({16, 16}, "PNG", Qt::red), LocalHttpServer::Length::Announced, 2});
  auto slowPoster = post(QStringLiteral("p2"), QStringLiteral("owner"));
  slowPoster->thumbnailUrl = server.url(QStringLiteral("/thumbs/slow.png"));
  // Bound again below without turning the run loop in between, so the slow poster is still on its
  // way when the view model without one takes its place. A spinner started here has to be stopped
  // by that second binding.
  first->setViewModel(std::make_shared<SBMediaViewModel>(modelOf(slowPoster), manager, false));
  auto noPoster = post(QStringLiteral("p3"), QStringLiteral("owner"));
  noPoster->thumbnailUrl = QUrl();
  first->setViewModel(std::make_shared<SBMediaViewModel>(modelOf(noPoster), manager, false));

  EXPECT_TRUE(testsupport::runLoopUntil([&] { return secondUndrawn(host); }, 20))
      << "drawn " << host.paints << " times a second";
}

// The slider's value is rounded to a whole second, so 12.6 seeks to 13 and not 12. Seeking leaves
// the video paused; the next startToPlay() runs it past its end and on from the beginning.
TEST_F(InlinePlayerTest, PausedScrubbingSeeksToWholeSecondsAndAVideoAtItsEndStartsAgain) {
  first->setViewModel(mediaOf(QStringLiteral("/videos/post.mov")));
  startAndWaitForPicture(*first);
  first->startToPlay();
  EXPECT_FALSE(first->isPlaying());
  EXPECT_TRUE(first->videoPlayPauseButton().isHighlighted());
  EXPECT_FALSE(first->playerControlView().isHidden());

  first->playerProgress().setValue(12.6);
  // Setting the value from code stands in for moving the thumb, and sending ValueChanged for the
  // event that a person's drag would cause.
  first->playerProgress().sendActions(platform::ui::ValueChanged);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return first->player()->currentTime().seconds() == 13; }));
  // Gives a player that wrongly resumed the chance to show it: with 0.2 s of sound time and a turn
  // of the run loop, its time would leave 13.
  advance(0.2);
  testsupport::runLoopFor(0.05);
  EXPECT_EQ(first->player()->currentTime().seconds(), 13) << "a scrubbed video stays paused";
  EXPECT_EQ(first->playerRemainingLabel().text(), "00:02");
  EXPECT_EQ(first->playerProgress().accessibilityValue(), "00 Minutes, 13 Seconds");

  first->startToPlay();
  // From 13 s with two left, 2.5 s reaches beyond the end by about half a second, so the time read
  // next has to lie below 1.
  advance(2.5);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return first->player()->currentTime().seconds() < 1; }));
  advance(0.6);
  const double again = first->player()->currentTime().seconds();
  // Another 0.6 s on, the time should still be near the start. The bound also keeps the index
  // below within the first few pictures.
  ASSERT_LT(again, 1.5);
  // The expected picture comes from the time just read, because the exact moment of the restart is
  // not known here.
  EXPECT_TRUE(testsupport::closeTo(shownColour(*first), colours[int(again * framesPerSecond)], 12))
      << "playing on from the start";
}

// A post's video repeats until paused: its tone plays on through every wrap without
// a break, and the picture drawn right after a wrap is the first again, at the time
// the sound has reached.
TEST_F(InlinePlayerTest, ALoopingPostKeepsItsToneThroughEachWrapAndShowsItsFirstPictureAgain) {
  constexpr double loopSeconds = 1.5;
  constexpr int loops = 3;
  server.serve(QStringLiteral("/videos/short.mov"), videoBytes(loopSeconds));
  first->setViewModel(mediaOf(QStringLiteral("/videos/short.mov")));
  startAndWaitForPicture(*first);
  const double start = device->currentTime();
  // At two pictures a second, a loop of 1.5 s holds three, so the last has index 2.
  const int lastFrame = int(loopSeconds * framesPerSecond) - 1;
  for (int loop = 1; loop <= loops; ++loop) {
    SCOPED_TRACE(loop);
    // Stops 0.05 s before the wrap. For the second loop that is 2 * 1.5 - 0.05 = 2.95 s after the
    // start, whatever the clock has done so far.
    advance(loop * loopSeconds - 0.05 - (device->currentTime() - start));
    EXPECT_TRUE(testsupport::closeTo(shownColour(*first), colours[lastFrame], 12)) << "the last picture";
    // Crosses the wrap: 2.95 + 0.1 = 3.05 s after the start, which is 0.05 s into the new round.
    // The narrow tolerance would expose a restart that lost or gained time.
    advance(0.1);
    EXPECT_NEAR(first->player()->currentTime().seconds(), 0.05, 0.011);
    EXPECT_TRUE(testsupport::closeTo(shownColour(*first), colours[0], 12)) << "the first picture again";
  }

  const auto played = device->playedOutput();
  ASSERT_FALSE(played.empty());
  // Looks for a break in the 440 Hz tone over 3 * 1.5 - 0.02 = 4.48 s, a span that contains the
  // first two wraps. The last advance ended at about 4.55 s, so that much sound has been played.
  EXPECT_EQ(testsupport::whereAToneBreaks(played[0], sampleRate, 440, loops * loopSeconds - 0.02), "");
}

// Both players are in the window here, at different heights, and that is what lets the second one
// start and take over.
TEST_F(InlinePlayerTest, StartingASecondPlayerPausesTheFirst) {
  window->addSubview(second);
  second->setFrame({0, 340, 320, 240});
  first->setViewModel(mediaOf(QStringLiteral("/videos/post.mov")));
  second->setViewModel(mediaOf(QStringLiteral("/videos/post.mov")));
  platform::foundation::VirtualTimerClock timers;
  startAndWaitForPicture(*first);
  startAndWaitForPicture(*second);
  timers.advanceBy(0.5);

  // rate() tells whether the video is running, isPlaying() whether the player still counts as
  // started. Being paused by another player changes the first and not the second.
  EXPECT_EQ(first->player()->rate(), 0);
  EXPECT_FALSE(first->playerControlView().isHidden());
  EXPECT_TRUE(first->isPlaying()) << "paused by another, not by a tap";
  driver.finishAnimations();
  EXPECT_EQ(first->videoPlayPauseButton().alpha(), 0);

  // Because isPlaying() is still true, the first tap is taken as a pause even though the video
  // already stands still. It leaves the second player running; it takes a second tap to resume and
  // pause the other.
  first->startToPlay();  // the pause branch: shows the pause icon
  EXPECT_TRUE(first->videoPlayPauseButton().isHighlighted());
  EXPECT_EQ(second->player()->rate(), 1);
  first->startToPlay();  // resumes, and pauses the other
  EXPECT_EQ(first->player()->rate(), 1);
  EXPECT_EQ(second->player()->rate(), 0);
}

// A feed row's tap may land after the row opened its post: the row's player, no
// longer on screen, loads its video and then stays idle, so the post's own player
// keeps playing and its picture follows the sound.
TEST_F(InlinePlayerTest, APlayerCoveredWhileItsVideoLoadsLeavesTheShownOnePlaying) {
  first->setViewModel(mediaOf(QStringLiteral("/videos/post.mov")));
  second->setViewModel(mediaOf(QStringLiteral("/videos/post.mov")));
  startAndWaitForPicture(*first);
  // The second player was never added to the window, so it is off screen when its video has
  // loaded.
  second->startToPlay();
  // Ends on either outcome, play or a return to idle, so that a player which wrongly starts is
  // reported by the check below and not as a timeout.
  ASSERT_TRUE(testsupport::runLoopUntil(
      [&] { return second->isPlaying() || !second->videoPlayPauseButton().isHighlighted(); }));
  EXPECT_FALSE(second->isPlaying());
  EXPECT_EQ(server.requestCount(QStringLiteral("/videos/post.mov")), 2);

  // The first player has been running for an unknown time while the second loaded. Both its own
  // time and the device's are noted, so that the expected picture can be worked out from here: an
  // item time of 0.4 s and 1.9 s more give 2.3 s, picture 4 at two a second.
  const double startClock = device->currentTime();
  const double startItem = first->player()->currentTime().seconds();
  for (const double after : {0.6, 1.9, 3.4}) {
    advance(after - (device->currentTime() - startClock));
    const int frame = int((startItem + after) * framesPerSecond);
    EXPECT_TRUE(testsupport::closeTo(shownColour(*first), colours[frame], 12)) << after << " s on, frame " << frame;
  }
  EXPECT_EQ(first->player()->rate(), 1);
}

// Two kinds of failure are served in turn, a missing page and a body that is no movie, and then a
// real video. Both failures have to drop the player, since a start after them is expected to load
// afresh.
TEST_F(InlinePlayerTest, AVideoThatCannotLoadReturnsToIdleAndATapTriesAgain) {
  server.serveInTurn(
      QStringLiteral("/videos/flaky.mov"),
      {LocalHttpServer::Response{404}, {200, "not a movie"}, LocalHttpServer::Response{200, videoBytes()}});
  first->setViewModel(mediaOf(QStringLiteral("/videos/flaky.mov")));
  for (int attempt = 1; attempt <= 2; ++attempt) {
    first->startToPlay();
    // The request is awaited first, so that the idle icon checked next is the one after this
    // attempt and the server's answers stay in step with the loop.
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return server.requestCount("/videos/flaky.mov") == attempt; }));
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return !first->videoPlayPauseButton().isHighlighted(); }))
        << "attempt " << attempt;
    EXPECT_EQ(first->videoPlayPauseButton().alpha(), 1);
    EXPECT_FALSE(first->player());
  }
  startAndWaitForPicture(*first);
}

TEST_F(InlinePlayerTest, APostWithoutVideoShowsItsPictureOnlyAndCountsAsPlayed) {
  int willPlay = 0;
  const auto radio = NotificationCenter::defaultCenter().addObserver(SBPlayer::willPlayVideoItemNotification, nullptr,
                                                                     nullptr, [&](const auto&) { ++willPlay; });
  const auto media = mediaOf({});
  media->setAutoPlay(true);
  first->setViewModel(media);
  EXPECT_TRUE(first->videoPlayPauseButton().isHidden());
  // The play is already counted on binding, with no start needed; the start that follows sends no
  // notification and makes no player.
  EXPECT_FALSE(media->autoPlay());
  first->startToPlay();
  EXPECT_EQ(willPlay, 0);
  EXPECT_FALSE(first->player());
}

// A cell scrolled away and dropped while its player's bar still fades out: the fade
// ends later, and must not reach into the player that is gone.
TEST_F(InlinePlayerTest, APlayerDroppedWhileItsBarFadesLeavesTheFadeNothingToTouch) {
  platform::foundation::VirtualTimerClock timers;
  auto dropped = std::make_shared<SBPlayer>();
  window->addSubview(dropped);
  dropped->setFrame({0, 340, 320, 240});
  dropped->setViewModel(mediaOf(QStringLiteral("/videos/post.mov")));
  startAndWaitForPicture(*dropped);
  const std::weak_ptr<SBPlayer> gone = dropped;
  dropped->endDisplaying();
  dropped->removeFromSuperview();
  // Gives up the test's own reference. The weak pointer then shows whether a timer, an animation
  // or the window still holds the player; if one did, the fade would end on a living player and
  // the test would prove nothing.
  dropped.reset();
  ASSERT_TRUE(gone.expired());
  // Runs the fade to its end now that the player is gone. There is nothing left to compare:
  // reaching the end of the test without a crash is the check.
  driver.finishAnimations();
}

TEST_F(InlinePlayerTest, EndDisplayingReleasesTheVideoAndAStartLoadsItAgain) {
  first->setViewModel(mediaOf(QStringLiteral("/videos/post.mov")));
  startAndWaitForPicture(*first);
  first->endDisplaying();
  EXPECT_FALSE(first->player());
  EXPECT_FALSE(first->isPlaying());
  // The video's layer lies on top of the poster as a sublayer of the thumbnail view, so an empty
  // list means that the poster is uncovered.
  EXPECT_TRUE(first->thumbnailView().layer().sublayers().empty()) << "the poster shows again";
  startAndWaitForPicture(*first);
  // The second start asks the server again, which shows that the released video was not kept for
  // reuse.
  EXPECT_EQ(server.requestCount(QStringLiteral("/videos/post.mov")), 2);
}

}  // namespace
