/*
 * Plays a two-second 440 Hz tone file through SBMusicAudioPlayer on a null audio device and checks
 * sound, position, progress reports and release. Sound moves forward when a test calls
 * device->advance, while reports arrive when the run loop turns, so a test drives the two
 * separately. The fixture writes the tone into its home folder before each test and gathers the
 * reported seconds in one list.
 */
#include "platform/audio/AudioSession.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/foundation/Timer.h"
#include "studio/common/SBAppTimer.h"
#include "studio/songs/SBMusicAudioPlayer.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

namespace {

constexpr double rate = 48000;
constexpr double buffer = 1024 / rate;  // how far one render cycle may overshoot

class SBMusicAudioPlayerTest : public testsupport::NullAudioSessionTest {
 protected:
  void SetUp() override { testsupport::writeAudioFile(tone, testsupport::sine(440, 0.5, 2.0, rate), rate); }

  QString tone = home.path() + "/tone.wav";
  QList<double> reports;
  SBMusicAudioPlayer::ProgressBlock recorder() {
    return [this](double seconds) { reports << seconds; };
  }
};

}  // namespace

TEST_F(SBMusicAudioPlayerTest, PlaysTheFileThroughTheDeviceAndEndsAtItsDuration) {
  SBMusicAudioPlayer player(QUrl::fromLocalFile(tone));
  bool loaded = false;
  // The flag is read straight after this call without turning the run loop, so the block has to be
  // called before this returns.
  player.performBlockWhenAssetLoaded([&](bool value) { loaded = value; });
  EXPECT_TRUE(loaded);
  EXPECT_NEAR(player.duration(), 2.0, 0.01);

  player.play();
  device->advance(1.0);
  const auto played = device->playedOutput();
  ASSERT_EQ(played.size(), 2u);
  // Samples 4800 to 43200 are 0.1 s to 0.9 s at 48000 Hz, which keeps the edges of the played
  // second out of the measurement.
  EXPECT_NEAR(testsupport::measuredFrequency(played[0], rate, 4800, 43200), 440, 2);
  EXPECT_NEAR(testsupport::peakDb(played[1], 4800, 43200), 20 * std::log10(0.5), 0.5);
  EXPECT_NEAR(player.progressTime(), 1.0, buffer);

  // One second plus 1.5 s passes the tone's 2.0 s, so playback has ended before the recorder is
  // attached, and the first report must equal the duration.
  device->advance(1.5);
  player.setNotificationInterval(0, recorder());
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !reports.isEmpty(); }));
  EXPECT_EQ(player.timeObserver()->timer()->interval(), 1.0) << "an interval of 0 reports every second";
  EXPECT_DOUBLE_EQ(reports.first(), player.duration());
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(device->openStreamCount(), 0);
}

TEST_F(SBMusicAudioPlayerTest, ASeekWhilePausedReportsOnceAndPlaybackGoesOnFromThere) {
  SBMusicAudioPlayer player(QUrl::fromLocalFile(tone));
  // With 60 s between timed reports, the one that arrives within 0.1 s can only come from the
  // seek.
  player.setNotificationInterval(60, recorder());
  player.seekToProgressTime(1.5);
  EXPECT_TRUE(reports.isEmpty()) << "a report never runs inside the seek";
  testsupport::runLoopFor(0.1);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_DOUBLE_EQ(reports[0], 1.5);

  player.play();
  device->advance(0.25);
  EXPECT_NEAR(player.progressTime(), 1.75, buffer);
  player.setVolume(0);
  device->clearPlayedOutput();
  device->advance(0.1);
  EXPECT_LT(testsupport::peakDb(device->playedOutput()[0]), -120);
}

TEST_F(SBMusicAudioPlayerTest, StoppingReportsOrReleasingThePlayerSilencesIt) {
  auto player = std::make_unique<SBMusicAudioPlayer>(QUrl::fromLocalFile(tone));
  player->setNotificationInterval(0.05, recorder());
  player->play();
  player->removeProgressInterval();
  EXPECT_FALSE(player->isPlaying());
  // Four intervals of 0.05 s go by, enough for a timer left running to show itself.
  testsupport::runLoopFor(0.2);
  EXPECT_TRUE(reports.isEmpty());

  player->play();
  EXPECT_EQ(device->openStreamCount(), 1);
  player.reset();
  EXPECT_EQ(device->openStreamCount(), 0);
}

TEST_F(SBMusicAudioPlayerTest, AnUnreadableFileIsNotLoadedAndReadsZero) {
  QFile garbage(home.path() + "/garbage.m4a");
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("not audio at all");
  garbage.close();
  for (const QString& path : {home.path() + "/missing.m4a", garbage.fileName()}) {
    SBMusicAudioPlayer player(QUrl::fromLocalFile(path));
    // Starts empty so that a block that was never called differs from one called with false.
    std::optional<bool> loaded;
    player.performBlockWhenAssetLoaded([&](bool value) { loaded = value; });
    EXPECT_EQ(loaded, false) << path.toStdString();
    EXPECT_EQ(player.duration(), 0);
    EXPECT_EQ(player.progressTime(), 0);
    player.play();
    EXPECT_EQ(device->openStreamCount(), 0);
  }
}
