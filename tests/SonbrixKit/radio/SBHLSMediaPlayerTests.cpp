/*
 * Plays HLS streams from the test server through a player and measures the frequency and level
 * that reach the test's sound device. A test publishes or serves a playlist and calls load(),
 * which returns once the player has said whether it is ready; playFor() then lets the sound run.
 * load() records the answers in readyAnswers and counts its other callback in prepared.
 * readyAnswers has to be emptied before a second load, or the wait would end on the old answer.
 */
#include "SonbrixKit/radio/SBHLSMediaPlayer.h"
#include "SonbrixKit/radio/SBKitAudioTapProcessor.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/media/HlsAudioSource.h"
#include "tests/SonbrixKit/radio/RadioStreamTest.h"
#include "tests/support/RunLoop.h"

#include <QDir>

using sonbrixtest::RadioStreamTest;
using testsupport::HlsFixture;

namespace {

class SBHLSMediaPlayerTest : public RadioStreamTest {
 protected:
  // The ready block is set before the loading starts, so an early answer is still caught. The wait
  // ends on false as well as true, so the caller has to check readyAnswers.
  std::shared_ptr<SBHLSMediaPlayer> load(const QUrl& url, double gain = 0) {
    auto player = std::make_shared<SBHLSMediaPlayer>();
    player->setReplayGain(gain);
    player->setPerformBlockOnReadyToPlay([this](bool ready) { readyAnswers.push_back(ready); });
    player->loadHLSStreamURL(url, [this] { ++prepared; });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return !readyAnswers.empty(); }));
    return player;
  }

  // Plays on the device's clock as fast as the stream arrives; the player reads
  // up to a tenth of a second ahead of what is heard.
  void playFor(const SBHLSMediaPlayer& player, double seconds) {
    // The condition asks for more than 0.2 s in the buffer, twice what the player reads ahead.
    // Near the end the buffer stays below that, so reachedEnd() has to count too or the last
    // stretch would not play.
    sound->playFor(seconds, [&] {
      const auto& stream = player.stream();
      return stream->bufferedSeconds() > 0.2 || stream->reachedEnd();
    });
  }

  std::vector<bool> readyAnswers;
  int prepared = 0;
};

TEST_F(SBHLSMediaPlayerTest, JoinsEverySegmentIntoOneLevelledComposition) {
  const QUrl url = publish("post", {{2, 440}, {2, 660}, {0.2, 880}});
  const struct {
    double gain;
    bool tapped;
  } cases[] = {{-6, true}, {0, false}};
  for (const auto& c : cases) {
    readyAnswers.clear();
    const auto player = load(url, c.gain);
    ASSERT_EQ(readyAnswers, std::vector<bool>{true}) << c.gain;
    EXPECT_EQ(prepared, 1) << c.gain;
    prepared = 0;
    ASSERT_EQ(player->items().size(), 3u);
    // An item starts where the earlier ones end: 0, then 2, then 2 + 2 = 4, and the 0.2 s segment
    // brings the whole to 4.2.
    EXPECT_DOUBLE_EQ(player->items()[1]->initialTime, 2);
    EXPECT_DOUBLE_EQ(player->items()[2]->initialTime, 4);
    EXPECT_DOUBLE_EQ(player->duration().seconds(), 4.2);
    EXPECT_EQ(player->items().front()->tap != nullptr, c.tapped) << c.gain;

    const double start = sound->now();
    player->play();
    playFor(*player, 4.4);
    EXPECT_NEAR(sound->frequencyOver(start + 0.2, start + 1.8), 440, 1) << c.gain;
    EXPECT_NEAR(sound->frequencyOver(start + 2.2, start + 3.8), 660, 1) << c.gain;
    EXPECT_NEAR(sound->levelDbOver(start + 0.2, start + 3.8, 0.5), c.gain, 0.4) << c.gain;
    EXPECT_GT(sound->levelOver(start + 4.02, start + 4.18), 0.1) << "the short last segment was left out";
    player->teardown();
  }
}

TEST_F(SBHLSMediaPlayerTest, AToneCutIntoSegmentsRunsOnWithoutAClickOrADipAtTheJoins) {
  expectEveryToneCutToPlaySmoothly([&](const QUrl& url, double seconds) {
    readyAnswers.clear();
    const auto player = load(url);
    ASSERT_EQ(readyAnswers, std::vector<bool>{true});
    player->play();
    playFor(*player, seconds);
    player->teardown();
  });
}

TEST_F(SBHLSMediaPlayerTest, SeeksOnceTheSoundThereHasArrived) {
  const auto player = load(publish("post", {{10, 440}, {10, 660}, {4, 880}}));
  bool sought = false;
  // 15 s lies halfway into the second segment, so 5 s of 660 Hz and 4 s of 880 Hz are left, which
  // 9.3 s of playing covers. sought stays false if the seek reports failure, and then the wait
  // fails.
  player->seekToTime(platform::media::MediaTime(15, 1), [&](bool finished) { sought = finished; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return sought; }));
  EXPECT_NEAR(player->currentTime().seconds(), 15, 0.01);
  const double start = sound->now();
  player->play();
  playFor(*player, 9.3);
  EXPECT_NEAR(sound->frequencyOver(start + 0.1, start + 4.9), 660, 1);
  EXPECT_NEAR(sound->frequencyOver(start + 5.1, start + 8.9), 880, 1);
  EXPECT_GT(sound->levelOver(start + 0.05, start + 0.15), 0.3) << "the sound after the seek came late";
}

TEST_F(SBHLSMediaPlayerTest, FetchesABoundedStretchAheadAndLeavesNoFileBehind) {
  const int segmentCount = 400;
  const HlsFixture second = HlsFixture::make({{1, 440}});
  QByteArray playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n";
  // The entries serve the same one-second segment under different paths, so the number of requests
  // is also the number of seconds fetched.
  for (int i = 0; i < segmentCount; ++i) {
    const QString path = QStringLiteral("/many/%1.ts").arg(i);
    server.serve(path, second.segments().front());
    playlist += "#EXTINF:1,\n" + server.url(path).toEncoded() + "\n";
  }
  server.serve("/many/media.m3u8", playlist + "#EXT-X-ENDLIST\n");
  const auto fetched = [&] {
    int requests = 0;
    for (int i = 0; i < segmentCount; ++i) requests += server.requestCount(QStringLiteral("/many/%1.ts").arg(i));
    return requests;
  };
  const QDir temporary(platform::foundation::StandardPaths::temporary());
  const QStringList filesBefore = temporary.entryList(QDir::Files);

  auto player = load(server.url("/many/media.m3u8"));
  ASSERT_EQ(readyAnswers, std::vector<bool>{true});
  EXPECT_DOUBLE_EQ(player->duration().seconds(), segmentCount);
  // Once 12 s are buffered, the extra 0.3 s gives further fetches time to show up. The bound is 14
  // segments, and 5 s of playing may add five more: 19.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return player->stream()->bufferedSeconds() >= 12; }));
  testsupport::runLoopFor(0.3);
  EXPECT_LE(fetched(), 14) << "fetched more than it plays soon";
  player->play();
  playFor(*player, 5);
  EXPECT_LE(fetched(), 19);
  EXPECT_EQ(temporary.entryList(QDir::Files), filesBefore);
  player->teardown();
  player.reset();
  testsupport::runLoopFor(0.3);
  EXPECT_EQ(temporary.entryList(QDir::Files), filesBefore);
}

TEST_F(SBHLSMediaPlayerTest, AStreamThatCannotBeJoinedIsReportedNotReady) {
  // One address has no playlist at all, the other a playlist whose segment is missing. prepared is
  // not reset between them, so the final 0 covers both.
  server.serve("/broken/audio/media.m3u8", "#EXTM3U\n#EXTINF:2,\nmissing.ts\n");
  for (const QUrl& url : {server.url("/missing.m3u8"), server.url("/broken/audio/media.m3u8")}) {
    readyAnswers.clear();
    const auto player = load(url);
    EXPECT_EQ(readyAnswers, std::vector<bool>{false}) << url.toString().toStdString();
    EXPECT_FALSE(player->isReadyToPlay());
  }
  EXPECT_EQ(prepared, 0);
}

}  // namespace
