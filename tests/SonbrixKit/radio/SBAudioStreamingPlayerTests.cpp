/*
 * Plays tone streams through the streaming player and measures what the device heard: level,
 * frequency, silence and the time of the last sound. Each test serves a playlist and loads it;
 * those that listen then move the device clock on, so their seconds are device time. The ready and
 * finished callbacks write into the fixture, where the tests read them.
 */
#include "SonbrixKit/radio/SBAudioStreamingPlayer.h"
#include "platform/audio/NullAudioDevice.h"
#include "tests/SonbrixKit/radio/RadioStreamTest.h"
#include "tests/support/RunLoop.h"

#include <cmath>
#include <limits>

using platform::media::MediaTime;
using sonbrixtest::RadioStreamTest;

namespace {

class SBAudioStreamingPlayerTest : public RadioStreamTest {
 protected:
  // Gain, fade and callbacks are set first, to be in place when the answer comes. The wait ends
  // once readyAnswers holds anything, so a test that loads again must clear it before.
  std::shared_ptr<SBAudioStreamingPlayer> load(const QUrl& url, double gain = 0, double fade = 0) {
    auto player = std::make_shared<SBAudioStreamingPlayer>();
    player->setReplayGain(gain);
    player->setFadeOutDuration(fade);
    player->setPerformBlockOnReadyToPlay([this](bool ready) { readyAnswers.push_back(ready); });
    player->setPerformBlockOnFinishedPlaying([this] { ++finishes; });
    player->loadStreamURL(url);
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return !readyAnswers.empty(); }));
    return player;
  }

  // Plays on the device's clock as fast as the stream arrives.
  void playFor(const SBAudioStreamingPlayer& player, double seconds) {
    // Having nothing pending also lets the clock step, so it can run past the end of the stream.
    // Whether the player is playing is not asked, so this waits for sound before play() too.
    sound->playFor(seconds, [&] {
      const auto& stream = player.player();
      return stream->bufferedSeconds() > 0.02 || !stream->hasPendingItems();
    });
  }

  // The device time of the last sound heard.
  double lastSound() const {
    // Scans the first channel backwards. The signed index lets the loop end below zero, at once
    // for an empty recording, and silence gives 0.
    const auto left = device->playedOutput().at(0);
    for (auto i = static_cast<long long>(left.size()) - 1; i >= 0; --i) {
      if (std::abs(left[i]) > 1e-4f) return double(i) / sampleRate;
    }
    return 0;
  }

  std::vector<bool> readyAnswers;
  int finishes = 0;
};

TEST_F(SBAudioStreamingPlayerTest, LevelsThePostHoldsUntilPlayAndFadesItsEnd) {
  const QUrl url = publish("post", {{10, 440}, {10, 660}, {0.2, 880}});
  const auto player = load(url, -6, 0.5);
  ASSERT_EQ(readyAnswers, std::vector<bool>{true});
  // The 0.2 s segment is left out of items and duration alike, and reported as skipped instead.
  ASSERT_EQ(player->items().size(), 2u);
  EXPECT_DOUBLE_EQ(player->items()[1]->initialTime, 10);
  EXPECT_DOUBLE_EQ(player->duration().seconds(), 20);
  EXPECT_EQ(player->duration().timescale(), MediaTime::nanosecondScale);

  const double start = sound->now();
  playFor(*player, 1);
  EXPECT_LT(sound->levelOver(start, start + 1), 1e-4) << "sound before play";
  player->play();
  playFor(*player, 20.5);

  // play() came at start + 1, so the segments sound from 1 to 11 and from 11 to 21; each window
  // stays a second inside its own.
  EXPECT_NEAR(sound->levelDbOver(start + 2, start + 10, 0.5), -6.02, 0.3);
  EXPECT_NEAR(sound->levelDbOver(start + 12, start + 20, 0.5), -6.02, 0.3);
  const double end = lastSound();
  EXPECT_NEAR(end - start, 21, 0.15);
  // The fade takes the last 0.5 s, so a window ending 0.55 s before the end is still at full
  // level. With 0.1 s left a straight-line fade would stand at a fifth, about -14 dB, and with the
  // gain near -20, under the limit of -17.
  EXPECT_NEAR(sound->levelDbOver(end - 0.7, end - 0.55, 0.5), -6.02, 0.5) << "faded too early";
  EXPECT_LT(sound->levelDbOver(end - 0.15, end - 0.05, 0.5), -17) << "not faded";
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(readyAnswers.size(), 1u);
  EXPECT_EQ(analytics->events("[SB] loadStreamURL").value(0).value("url").toString(), url.toString());
  ASSERT_EQ(analytics->events("[SB] streamSegmentSkipped").size(), 1);
  EXPECT_DOUBLE_EQ(analytics->events("[SB] streamSegmentSkipped")[0].value("duration").toDouble(), 0.2);
}

TEST_F(SBAudioStreamingPlayerTest, AToneCutIntoSegmentsRunsOnWithoutAClickOrADipAtTheJoins) {
  expectEveryToneCutToPlaySmoothly([&](const QUrl& url, double seconds) {
    readyAnswers.clear();
    const auto player = load(url);
    ASSERT_EQ(readyAnswers, std::vector<bool>{true});
    player->play();
    playFor(*player, seconds);
    // Torn down before the next cut loads, so two players do not share the device.
    player->teardown();
  });
}

TEST_F(SBAudioStreamingPlayerTest, SeeksIntoTheRightSegmentAtTheRightOffset) {
  const auto player = load(publish("post", {{10, 440}, {10, 660}, {4, 880}}));
  // 15 is 5 s into the second segment. After 0.5 s of silence, 660 Hz sounds until start + 5.5 and
  // 880 Hz until start + 9.5; the windows keep 0.2 s clear of each change.
  player->seekToProgressTime(15);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return player->player()->bufferedSeconds() > 8; }));
  const double start = sound->now();
  playFor(*player, 0.5);
  player->play();
  playFor(*player, 10);

  EXPECT_LT(sound->levelOver(start, start + 0.5), 1e-4) << "a seek starts the sound before play";
  EXPECT_NEAR(sound->frequencyOver(start + 0.7, start + 5.3), 660, 1);
  EXPECT_NEAR(sound->frequencyOver(start + 5.7, start + 9.3), 880, 1);
  EXPECT_NEAR(lastSound() - start, 9.5, 0.15);
  EXPECT_EQ(readyAnswers.size(), 1u) << "ready again after a seek";
  EXPECT_EQ(finishes, 1);

  // 24 is the sum of the three lengths, so no audio is left to play.
  player->seekToProgressTime(24);
  EXPECT_FALSE(player->isReadyToPlay());
  player->play();
  playFor(*player, 0.5);
  EXPECT_LT(sound->levelOver(start + 10.1, start + 10.5), 1e-4);
}

TEST_F(SBAudioStreamingPlayerTest, APostWhoseAudioCannotBeReadReportsThatItIsNotReady) {
  server.serve("/page.m3u8", "<html>gone</html>");
  const QUrl tooShort = publish("short", {{0.2, 440}});
  publish("second", {{1, 440}});
  const QByteArray second = server.url("/second/audio/segment0.ts").toEncoded();
  // A readable segment with an absurd length spoils the whole playlist, though the entry after it
  // is normal.
  server.serve("/endless.m3u8", "#EXTM3U\n#EXTINF:1e300,\n" + second + "\n#EXTINF:1,\n" + second + "\n");
  // Every segment missing or no audio: the playlist reads, the post has no sound.
  server.serve("/page.ts", "<html>gone</html>");
  server.serve("/dead.m3u8", "#EXTM3U\n#EXTINF:1,\n/missing.ts\n#EXTINF:1,\n/page.ts\n");
  // The dead playlist still lasts 2 s, the sum of its two entries: a post that is not ready can
  // have a duration.
  const struct {
    QUrl url;
    double duration;
  } cases[] = {{server.url("/missing.m3u8"), 0}, {server.url("/page.m3u8"), 0}, {tooShort, 0}, {QUrl(), 0},
               {server.url("/endless.m3u8"), 0}, {server.url("/dead.m3u8"), 2}};
  for (const auto& c : cases) {
    const std::string name = c.url.toString().toStdString();
    readyAnswers.clear();
    const auto player = load(c.url);
    EXPECT_EQ(readyAnswers, std::vector<bool>{false}) << name;
    EXPECT_FALSE(player->isReadyToPlay()) << name;
    EXPECT_EQ(player->duration().seconds(), c.duration) << name;
    EXPECT_EQ(finishes, 0) << name;
  }
}

TEST_F(SBAudioStreamingPlayerTest, TheServicesLoudnessDataCannotTakeTheLevelPastItsBounds) {
  // At 0.01 the tone leaves room for a gain upwards. Gains that are not finite count as 0 dB; 1000
  // and -1000 stop at the player's limits.
  const QUrl url = publish("quiet", {{2, 440, 0.01}});
  const struct {
    double gain;
    double expectedDb;
  } cases[] = {{std::numeric_limits<double>::quiet_NaN(), 0},
               {-std::numeric_limits<double>::infinity(), 0},
               {1000, SBAudioStreamingPlayer::highestReplayGain},
               {-1000, SBAudioStreamingPlayer::lowestReplayGain}};
  for (const auto& c : cases) {
    readyAnswers.clear();
    const auto player = load(url, c.gain);
    player->play();
    const double start = sound->now();
    playFor(*player, 2);
    EXPECT_NEAR(sound->levelDbOver(start + 0.3, start + 1.7, 0.01), c.expectedDb, 0.5) << c.gain;
  }
}

}  // namespace
