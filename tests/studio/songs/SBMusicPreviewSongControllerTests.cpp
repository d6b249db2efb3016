/*
 * Drives the song preview screen as a user would, loading a song, dragging the strip, marking a
 * start and an end, playing and pressing Use, and checks the labels, buttons, player position and
 * posted song. A drag puts a time under the playhead and seeks the player; the mark buttons then
 * take that time as the start or end of the selection, which Use sends on as a time range. Tests
 * that need a loaded song first wait for Use to become enabled. Playback moves when a test
 * advances the null device.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/media/AudioFileWaveformReader.h"
#include "platform/media/MediaTime.h"
#include "platform/photos/MusicLibrary.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/WaveformPlotView.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/songs/SBMusicAudioPlayer.h"
#include "studio/songs/SBMusicPreviewSongController.h"
#include "studio/songs/SBMusicPreviewSongView.h"
#include "studio/songs/SBMusicScrubberHeader.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "tests/studio/songs/SongPreviewTestSupport.h"
#include "tests/support/MediaProbe.h"

#include <QDir>
#include <QFile>

using platform::media::MediaTimeRange;
using platform::ui::Button;
namespace Keys = SBMusicSongKeys;

namespace {

// The fixture is itself the screen's delegate, so a cancel is counted here and checked to come
// from the screen under test.
class SBMusicPreviewSongControllerTest : public songstest::SongPreviewTest,
                                         public SBMusicPreviewSongControllerDelegate {
 protected:
  void sbMusicPreviewSongControllerDidCancel(SBMusicPreviewSongController& screen) override {
    ++cancels;
    EXPECT_EQ(&screen, preview.get());
  }

  // Presents the screen on `song` and waits until it has loaded its player.
  void present(const QVariantMap& song, bool trim = true) {
    preview = std::make_shared<SBMusicPreviewSongController>();
    // The deleter does nothing because gtest owns the fixture; a normal one would delete it when
    // the last pointer goes.
    delegate = std::shared_ptr<SBMusicPreviewSongControllerDelegate>(this, [](auto*) {});
    preview->setMusicPreviewDelegate(delegate);
    preview->setMusicDictionary(song);
    preview->setShowTrimControls(trim);
    presentInNavigation(preview);
  }
  void presentAndLoad(const QVariantMap& song, bool trim = true) {
    present(song, trim);
    ASSERT_TRUE(driver.waitFor([&] { return preview->useButton().isEnabled(); }));
    settle();
  }
  SBMusicPreviewSongView& screen() { return preview->previewView(); }
  SBMusicScrubberHeader& strip() { return screen().musicScrubberView(); }
  // What a finger's drag does: the strip scrolls so that `seconds` lies under the playhead.
  void dragTo(double seconds) {
    platform::ui::ScrollView& scroller = strip().audioScrollView();
    preview->scrollViewWillBeginDragging(scroller);
    // A time's place on the timeline is seconds * timelineWidth / songSeconds. Taking off the left
    // inset puts that place under the playhead rather than at the left edge, so 0 s gives an
    // offset of minus the inset.
    scroller.setContentOffset(
        {seconds * SBMusicScrubberHeader::timelineWidth / songSeconds - scroller.contentInset().left(), 0});
    // Passing false says that no deceleration follows, so the drag is over here.
    preview->scrollViewDidEndDragging(scroller, false);
  }
  // Moves the playhead before the tap because the button takes the time lying there. The button
  // must be enabled at that time, so callers choose times more than a second from the other mark.
  void mark(Button& button, double seconds) {
    dragTo(seconds);
    ASSERT_TRUE(button.isEnabled()) << button.currentTitle().toStdString();
    ASSERT_TRUE(driver.tap(button));
  }

  std::shared_ptr<SBMusicPreviewSongController> preview;
  std::shared_ptr<SBMusicPreviewSongControllerDelegate> delegate;
  int cancels = 0;
};

}  // namespace

TEST_F(SBMusicPreviewSongControllerTest, AFileIsShownDirectlyWithItsNameAndLength) {
  presentAndLoad(fileSong());
  EXPECT_EQ(preview->audioFile()->url(), songURL);
  // A local file is read in place, so no export may appear at the preview path.
  EXPECT_FALSE(QFile::exists(SBMusicPreviewSongController::previewFileURL().toLocalFile()));
  EXPECT_EQ(screen().songLabel().text(), "song.wav");
  EXPECT_EQ(screen().artistLabel().text(), " ");
  EXPECT_EQ(screen().setStartButton().currentTitle(), "Start: 00:00");
  EXPECT_EQ(screen().setEndButton().currentTitle(), "End: 00:20");
  EXPECT_EQ(screen().remainingTimeLabel().text(), "-00:20");
  EXPECT_DOUBLE_EQ(preview->newMusicEndTime(), preview->musicAudioPlayer()->duration());
  EXPECT_FALSE(strip().audioPlot().buffer().empty());
  EXPECT_TRUE(screen().progressView().isHidden());
}

TEST_F(SBMusicPreviewSongControllerTest, ALibrarySongIsExportedToTheCachesBeforeItsWaveformIsRead) {
  presentAndLoad(librarySong(libraryItem(songURL)));
  const QString exported = SBMusicPreviewSongController::previewFileURL().toLocalFile();
  EXPECT_TRUE(exported.startsWith(platform::foundation::StandardPaths::caches()));
  EXPECT_EQ(preview->audioFile()->url(), QUrl::fromLocalFile(exported));
  // Probes the file itself, since an existing path alone would not show that the export is AAC of
  // the song's full length.
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(exported);
  ASSERT_NE(probed.stream("audio"), nullptr);
  EXPECT_EQ(probed.stream("audio")->codecName, "aac");
  EXPECT_NEAR(probed.duration, songSeconds, 0.1);
  EXPECT_FALSE(
      QDir(platform::foundation::StandardPaths::documents()).exists(SBMusicPreviewSongController::previewFileName));
  EXPECT_EQ(screen().songLabel().text(), "Title");
  EXPECT_EQ(screen().artistLabel().text(), "Artist");
  EXPECT_EQ(screen().albumLabel().text(), "Unknown");
}

TEST_F(SBMusicPreviewSongControllerTest, AFailedExportShowsTheAlertAndLeavesUseDisabled) {
  const QString broken = home.path() + "/broken.m4a";
  testsupport::writeBytes(broken, "not a song at all");
  present(librarySong(libraryItem(QUrl::fromLocalFile(broken))));
  ASSERT_TRUE(driver.waitFor([&] { return visible("There was an error previewing this song, please try again"); }));
  EXPECT_TRUE(visible("Error"));
  EXPECT_FALSE(preview->useButton().isEnabled());
  EXPECT_FALSE(QFile::exists(SBMusicPreviewSongController::previewFileURL().toLocalFile()));
  ASSERT_TRUE(tap("OK"));
  EXPECT_FALSE(preview->useButton().isEnabled());
  songstest::UseRecorder uses;
  // Calls the handler directly, as a disabled button would block a tap; the handler must refuse by
  // itself when the song has not loaded.
  preview->didPressUseAudio();
  EXPECT_TRUE(uses.posted.isEmpty());
}

TEST_F(SBMusicPreviewSongControllerTest, TrimButtonsKeepTheStartMoreThanASecondBeforeTheEnd) {
  struct Case {
    const char* name;
    double end;    // marked first when below the song's length
    double start;  // marked next when above 0
    double playhead;
    bool startEnabled;
    bool endEnabled;
  };
  // The start needs a playhead more than a second before the end, and the end needs one more than
  // a second after the start. With the end at 10, 8.5 leaves 1.5 s and Start stays enabled, while
  // 9.5 leaves 0.5 s and disables it. With the start at 5, 5.5 disables End and 6.5 enables it.
  const Case cases[] = {
      {"near the beginning", songSeconds, 0, 0.5, true, false},
      {"past the first second", songSeconds, 0, 1.5, true, true},
      {"in the song's last second", songSeconds, 0, 19.5, false, true},
      {"a second before the end mark", 10, 0, 8.5, true, true},
      {"within a second of the end mark", 10, 0, 9.5, false, true},
      {"within a second after the start mark", 10, 5, 5.5, true, false},
      {"over a second after the start mark", 10, 5, 6.5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new screen for each case keeps the marks of one case from reaching the next.
    presentAndLoad(fileSong());
    if (c.end < songSeconds) mark(screen().setEndButton(), c.end);
    if (c.start > 0) mark(screen().setStartButton(), c.start);
    dragTo(c.playhead);
    EXPECT_EQ(screen().setStartButton().isEnabled(), c.startEnabled);
    EXPECT_EQ(screen().setEndButton().isEnabled(), c.endEnabled);
    EXPECT_NEAR(preview->musicAudioPlayer()->progressTime(), c.playhead, 0.01) << "a drag seeks";
    dismissPresented();
  }
}

TEST_F(SBMusicPreviewSongControllerTest, AStartAtTwelveAndAHalfSecondsReadsTwelveAndUndimsTheStripFromItsMarker) {
  presentAndLoad(fileSong());
  mark(screen().setStartButton(), 12.5);
  settle();
  EXPECT_EQ(screen().setStartButton().currentTitle(), "Start: 00:12");
  // The title cuts 12.5 down to whole seconds, but the stored start keeps the fraction.
  EXPECT_NEAR(preview->newMusicStartTime(), 12.5, 1e-6);

  // The start marker sits under the playhead; the strip shows dimmed left of it.
  const QRectF marker = strip().audioStartMarker().convertRect(strip().audioStartMarker().bounds(), nullptr);
  const QRectF area = strip().convertRect(strip().bounds(), nullptr);
  EXPECT_NEAR(marker.center().x(), area.center().x(), 1);
  const QImage shot = driver.screenshot();
  // Screenshot pixels can be denser than view points, so each sampled coordinate is multiplied by
  // this ratio.
  const double scale = shot.width() / window->bounds().width();
  const auto lightness = [&](double x) {
    return QColor(shot.pixel(int(x * scale), int((area.top() + 3) * scale))).lightness();
  };
  // Sampling 20 points to either side keeps the marker itself out of the comparison; the right
  // side must be the plain background and the left side darker.
  EXPECT_EQ(QColor(shot.pixel(int((marker.right() + 20) * scale), int((area.top() + 3) * scale))).rgb(),
            sbAppControlBackgroundColor().rgb());
  EXPECT_LT(lightness(marker.left() - 20), lightness(marker.right() + 20));
}

TEST_F(SBMusicPreviewSongControllerTest, DraggingPastTheEndStopsAtTheEnd) {
  presentAndLoad(fileSong());
  // The swipe aims beyond the last second, and both the player and the strip must stop at exactly
  // the duration.
  ASSERT_TRUE(driver.swipe(strip().audioScrollView(), {-2000, 0}, 8));
  EXPECT_DOUBLE_EQ(preview->musicAudioPlayer()->progressTime(), preview->musicAudioPlayer()->duration());
  EXPECT_DOUBLE_EQ(strip().timeUnderPlayhead(), preview->musicAudioPlayer()->duration());
  ASSERT_TRUE(driver.tap(screen().setEndButton()));
  EXPECT_EQ(screen().setEndButton().currentTitle(), "End: 00:20");
}

TEST_F(SBMusicPreviewSongControllerTest, UsePostsTheSongWithTheSelectionAsItsTimeRange) {
  const QVariantMap song = fileSong();
  presentAndLoad(song);
  mark(screen().setEndButton(), 15.25);
  mark(screen().setStartButton(), 5.5);
  songstest::UseRecorder uses;
  ASSERT_TRUE(tapBarButton(preview->useButton()));
  ASSERT_EQ(uses.posted.size(), 1);
  EXPECT_EQ(uses.senders.front(), preview.get());
  QVariantMap posted = uses.posted.front();
  // Taking the range out of the copy leaves the other keys, which can then be compared with the
  // song that went in.
  const auto range = posted.take(Keys::timeRange).value<MediaTimeRange>();
  EXPECT_NEAR(range.start.seconds(), 5.5, 1e-6);
  // The range holds a length, not an end: 15.25 - 5.5 gives 9.75 s.
  EXPECT_NEAR(range.duration.seconds(), 15.25 - 5.5, 1e-6);
  EXPECT_EQ(posted, song) << "every other key goes on unchanged";
  // Use does not count as a cancel: the delegate hears nothing until the left bar button is
  // tapped.
  EXPECT_EQ(cancels, 0);

  ASSERT_TRUE(tapBarButton(*preview->navigationItem().leftBarButtonItem()));
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(uses.posted.size(), 1) << "closing only tells the delegate";
}

TEST_F(SBMusicPreviewSongControllerTest, TheEndOfTheSongPausesAndReturnsToTheSelectionStart) {
  presentAndLoad(fileSong());
  mark(screen().setStartButton(), 17.5);
  ASSERT_TRUE(driver.tap(screen().playButton()));
  EXPECT_TRUE(screen().playButton().isSelected());
  EXPECT_EQ(screen().playButton().accessibilityLabel(), "Pause music");
  // From 17.5 s only 2.5 s of the song remain, so three seconds run past its end.
  device->advance(3.0);
  ASSERT_TRUE(driver.waitFor([&] { return !preview->isPlaying(); }));
  settle();
  EXPECT_FALSE(screen().playButton().isSelected());
  EXPECT_EQ(screen().playButton().accessibilityLabel(), "Preview music");
  EXPECT_NEAR(preview->musicAudioPlayer()->progressTime(), 17.5, 0.01);

  ASSERT_TRUE(driver.tap(screen().playButton()));
  device->advance(0.5);
  EXPECT_NEAR(preview->musicAudioPlayer()->progressTime(), 18.0, 0.05) << "the next play starts at the selection";
}

TEST_F(SBMusicPreviewSongControllerTest, PlaybackCarryingThePlayheadPastTheEndMarkDisablesStart) {
  presentAndLoad(fileSong());
  mark(screen().setEndButton(), 10.5);
  dragTo(2.5);
  ASSERT_TRUE(screen().setStartButton().isEnabled());
  ASSERT_TRUE(driver.tap(screen().playButton()));
  // Nine seconds from 2.5 s reach 11.5 s, past the end mark at 10.5 s. The mark does not stop
  // playback, and waiting for more than 11 s makes sure the playhead is beyond it when Start is
  // checked.
  device->advance(9.0);
  ASSERT_TRUE(driver.waitFor([&] { return strip().timeUnderPlayhead() > 11; }));
  EXPECT_FALSE(screen().setStartButton().isEnabled()) << "a start after the end mark would select nothing";
}
