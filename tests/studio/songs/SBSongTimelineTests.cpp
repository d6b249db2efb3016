/*
 * Runs a real timeline against a strip in a window and a three-second song, and checks how time in
 * seconds and position in points follow each other. Audio moves when a test advances the null
 * device, while loading and position reports arrive through the run loop, so tests wait for them.
 * The recorder collects what the timeline tells its delegate, and the helpers read it to know when
 * to go on. A test has to load a song before it uses the player.
 */
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/WaveformPlotView.h"
#include "platform/ui/views/Window.h"
#include "studio/songs/SBMusicAudioPlayer.h"
#include "studio/songs/SBSongTimeline.h"
#include "studio/songs/SBSongTimelineStrip.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class SBSongTimelineRecorder : public SBSongTimelineDelegate {
 public:
  void songTimelineDidLoad(SBSongTimeline&) override { ++loads; }
  void songTimelineDidFailToLoad(SBSongTimeline&) override { ++failures; }
  void songTimelineDidReportProgress(SBSongTimeline&, double seconds) override { reports << seconds; }
  void songTimelinePlayingDidChange(SBSongTimeline&, bool playing) override { playingChanges << playing; }

  int loads = 0;
  int failures = 0;
  // In order of arrival; nextReport() uses the size as a bookmark.
  QList<double> reports;
  QList<bool> playingChanges;
};

// A three-second song on a 320-point strip in a window, on the null audio device.
class SBSongTimelineTest : public testsupport::NullAudioSessionTest {
 protected:
  static constexpr double songSeconds = 3.0;

  void SetUp() override {
    testsupport::writeAudioFile(song, testsupport::sine(440, 0.5, songSeconds, 48000), 48000);
    window->addSubview(strip);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
  }

  // An empty path means the fixture's own song. The wait ends on success or failure alike, so
  // callers check which it was. The counts add up over a test, so they must be zero before a load,
  // or the wait ends at once.
  void load(double startTime, const QString& path = {}) {
    timeline.loadSong(QUrl::fromLocalFile(path.isEmpty() ? song : path), startTime, 1.0f);
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return recorder.loads + recorder.failures > 0; }));
  }
  // Waits for the next position report after the ones seen so far.
  double nextReport() {
    // Counted on entry, so an earlier report cannot end the wait. If nothing ever arrived the
    // result is -1, which no expected position here comes near.
    const int seen = recorder.reports.size();
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return recorder.reports.size() > seen; }));
    return recorder.reports.isEmpty() ? -1 : recorder.reports.last();
  }
  // Needs a successful load first, because the player is null after a failed one.
  double progress() const { return timeline.player()->progressTime(); }
  // Drags as a finger does: the scroll view's own dragging notices around a move.
  void drag(double toPosition) {
    // The two notices are what make this a drag: scrollToPosition() between them is the same call
    // that must not seek when code makes it.
    ScrollView& scroll = strip->audioScrollView();
    timeline.scrollViewWillBeginDragging(scroll);
    strip->scrollToPosition(toPosition);
    timeline.scrollViewDidEndDragging(scroll, false);
  }

  QString song = home.path() + "/song.wav";
  std::shared_ptr<Window> window = std::make_shared<Window>(QRectF(0, 0, 320, 480));
  std::shared_ptr<SBSongTimelineStrip> strip = std::make_shared<SBSongTimelineStrip>(QRectF(0, 100, 320, 80));
  SBSongTimelineRecorder recorder;
  // Declared last because it is built from references to the strip and the recorder: members are
  // constructed in this order and destroyed in reverse, so both outlive it.
  SBSongTimeline timeline{*strip, recorder};
};

TEST_F(SBSongTimelineTest, LoadingPutsTheStartTimeUnderThePlayheadAndTheMarker) {
  EXPECT_FALSE(strip->audioScrollView().isScrollEnabled());
  load(1.5);
  ASSERT_EQ(recorder.loads, 1);
  EXPECT_NEAR(timeline.duration(), songSeconds, 0.01);
  // 600 points for 3 s makes 200 points a second, the scale behind the positions below. The inset
  // of 160 is half the strip's 320 points.
  EXPECT_EQ(strip->audioPlot().bounds().width(), 600);
  EXPECT_EQ(strip->audioScrollView().contentInset().left(), 160);
  EXPECT_FALSE(strip->audioPlot().buffer().empty());
  // 1.5 s of a 3 s song is half-way along the 600 points.
  EXPECT_NEAR(strip->markerPosition(), 300, 0.5);
  EXPECT_NEAR(strip->playheadPosition(), 300, 0.5);
  EXPECT_EQ(strip->audioMarker().center().y(), 40);
  EXPECT_TRUE(strip->audioScrollView().isScrollEnabled());
  EXPECT_NEAR(nextReport(), 1.5, 1e-6) << "right after loading the label shows the start time";
}

TEST_F(SBSongTimelineTest, DraggingSeeksCappedAtTheEndButScrollingByCodeNeverSeeks) {
  load(0);
  nextReport();
  // Were this taken for a drag, playback would move to 450 / 200 = 2.25 s.
  strip->scrollToPosition(450);
  testsupport::runLoopFor(0.05);
  EXPECT_EQ(progress(), 0) << "code scrolling must not seek";

  strip->scrollToPosition(0);
  TestDriver driver(*window);
  // Moving the content 200 points to the left puts 200 / 200 = 1.0 s under the playhead. The
  // tolerance of 0.1 s leaves the swipe 20 points of slack.
  ASSERT_TRUE(driver.swipe(strip->audioScrollView(), QPointF(-200, 0)));
  EXPECT_NEAR(progress(), strip->playheadPosition() * timeline.duration() / 600, 1e-6);
  EXPECT_NEAR(progress(), 1.0, 0.1);
  // Position 650 stands for 3.25 s, beyond the song's 3 s.
  drag(650);
  EXPECT_NEAR(progress(), timeline.duration(), 1e-6) << "scrubbing past the end seeks to the duration";
  EXPECT_FALSE(timeline.isScrubbing());
}

TEST_F(SBSongTimelineTest, SetStartStoresTheTimeUnderThePlayheadCappedAtTheDuration) {
  load(0);
  struct Case {
    double position;
    double expected;  // seconds
  };
  // Position 100 gives 100 / 200 = 0.5 s, while 700 would give 3.5 s and is capped to 3. The cap
  // applies to the time alone: the marker still goes to 700.
  for (const Case& c : {Case{100, 0.5}, Case{600, songSeconds}, Case{700, songSeconds}}) {
    SCOPED_TRACE(c.position);
    strip->scrollToPosition(c.position);
    EXPECT_NEAR(timeline.setStartUnderPlayhead(), c.expected, 0.01);
    EXPECT_NEAR(strip->markerPosition(), c.position, 1e-9);
  }
  EXPECT_EQ(progress(), 0) << "Set Start does not move playback";
}

TEST_F(SBSongTimelineTest, ReachingTheEndStopsAndReturnsToTheStartTime) {
  load(2.0);
  nextReport();
  timeline.play();
  EXPECT_TRUE(timeline.isPlaying());
  // One second is left after the start at 2.0 s, so 1.2 s carries playback past the end.
  device->advance(1.2);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !timeline.isPlaying(); }));
  EXPECT_EQ(recorder.playingChanges, (QList<bool>{true, false}));
  EXPECT_FALSE(timeline.player()->isPlaying());
  EXPECT_NEAR(nextReport(), 2.0, 1e-6);
  EXPECT_NEAR(strip->playheadPosition(), 400, 0.5) << "the strip follows the preview back to the start";
}

TEST_F(SBSongTimelineTest, DetachedReportsComeBackWhenAttachedAgain) {
  load(0);
  nextReport();
  timeline.detachProgressReports();
  timeline.player()->seekToProgressTime(1.5);
  // Counted after the seek, so that the half second that follows must bring no report at all. The
  // playhead staying at 0 shows that the strip is cut off too, although the player is at 1.5 s.
  const int seen = recorder.reports.size();
  testsupport::runLoopFor(0.5);
  EXPECT_EQ(recorder.reports.size(), seen);
  EXPECT_NEAR(strip->playheadPosition(), 0, 0.5);

  timeline.attachProgressReports();
  EXPECT_NEAR(nextReport(), 1.5, 1e-6);
  EXPECT_NEAR(strip->playheadPosition(), 300, 0.5);
}

TEST_F(SBSongTimelineTest, AMissingOrUndecodableSongFailsAndLeavesTheStripInert) {
  const QString damaged = home.path() + "/damaged.m4a";
  testsupport::writeBytes(damaged, QByteArray(4096, 'x'));
  for (const QString& path : {damaged, home.path() + "/missing.m4a"}) {
    SCOPED_TRACE(path.toStdString());
    // The recorder lives through both rounds. Without the reset, the second load() would return on
    // the first round's failure.
    recorder.failures = 0;
    load(0, path);
    EXPECT_EQ(recorder.failures, 1);
    EXPECT_EQ(recorder.loads, 0);
    EXPECT_EQ(timeline.player(), nullptr);
    EXPECT_FALSE(strip->audioScrollView().isScrollEnabled());
    timeline.play();
    EXPECT_FALSE(timeline.isPlaying());
  }
}

TEST_F(SBSongTimelineTest, TheScrollStatusSpeaksMinutesAndSecondsOfThePosition) {
  load(0);
  timeline.player()->seekToProgressTime(2.0);
  EXPECT_EQ(timeline.accessibilityScrollStatus(), "00 minutes 02 seconds");
}

}  // namespace
