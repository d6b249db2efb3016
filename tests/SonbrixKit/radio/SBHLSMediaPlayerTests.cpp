#include "SonbrixKit/radio/SBHLSMediaPlayer.h"
#include "SonbrixKit/radio/SBKitAudioTapProcessor.h"
#include "tests/SonbrixKit/radio/RadioStreamTest.h"
#include "tests/support/RunLoop.h"

using sonbrixtest::RadioStreamTest;

namespace {

class SBHLSMediaPlayerTest : public RadioStreamTest {
 protected:
  std::shared_ptr<SBHLSMediaPlayer> load(const QUrl& url, double gain = 0) {
    auto player = std::make_shared<SBHLSMediaPlayer>();
    player->setReplayGain(gain);
    player->setPerformBlockOnReadyToPlay([this](bool ready) { readyAnswers.push_back(ready); });
    player->loadHLSStreamURL(url, [this] { ++prepared; });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return !readyAnswers.empty(); }));
    return player;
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
    EXPECT_DOUBLE_EQ(player->items()[1]->initialTime, 2);
    EXPECT_DOUBLE_EQ(player->items()[2]->initialTime, 4);
    EXPECT_DOUBLE_EQ(player->duration().seconds(), 4.2);
    EXPECT_EQ(player->items().front()->tap != nullptr, c.tapped) << c.gain;

    const double start = sound->now();
    player->play();
    sound->playFor(4.4);
    EXPECT_NEAR(sound->frequencyOver(start + 0.2, start + 1.8), 440, 1) << c.gain;
    EXPECT_NEAR(sound->frequencyOver(start + 2.2, start + 3.8), 660, 1) << c.gain;
    EXPECT_NEAR(sound->levelDbOver(start + 0.2, start + 3.8, 0.5), c.gain, 0.4) << c.gain;
    EXPECT_GT(sound->levelOver(start + 4.02, start + 4.18), 0.1) << "the short last segment was left out";
    player->teardown();
  }
}

TEST_F(SBHLSMediaPlayerTest, AStreamThatCannotBeJoinedIsReportedNotReady) {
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
