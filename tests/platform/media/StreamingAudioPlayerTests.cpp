#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/media/StreamingAudioPlayer.h"
#include "tests/support/HlsFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/NullDevicePlayback.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

#include <cmath>

using namespace platform::media;
using platform::audio::DeviceAudioOutput;
using platform::audio::NullAudioDevice;
using testsupport::HlsFixture;

namespace {

constexpr double streamRate = 48000;

struct StreamEventLog final : StreamingAudioPlayerDelegate {
  std::vector<StreamingPlayerState> states;
  std::vector<ItemId> started, buffered;
  std::vector<std::pair<ItemId, StreamingFinishReason>> finished;
  int errors = 0;

  void didStartPlaying(const ItemId& item) override { started.push_back(item); }
  void didFinishBuffering(const ItemId& item) override { buffered.push_back(item); }
  void stateChanged(StreamingPlayerState state, StreamingPlayerState) override { states.push_back(state); }
  void didFinishPlaying(const ItemId& item, StreamingFinishReason reason, double, double) override {
    finished.emplace_back(item, reason);
  }
  void unexpectedError(const platform::foundation::Error&) override { ++errors; }
};

class StreamingAudioPlayerTest : public testsupport::TemporaryHomeTest {
 protected:
  StreamingAudioPlayerTest() {
    identity.trustAuthority();
    stream.serve(server, "/post");
  }

  std::shared_ptr<StreamingAudioPlayer> makePlayer(StreamingAudioPlayer::Options options = {}) {
    auto player = StreamingAudioPlayer::create(options, output);
    player->setDelegate(&log);
    return player;
  }

  std::shared_ptr<StreamingDataSource> segment(int index) {
    auto source = std::make_shared<StreamingDataSource>(stream.segmentURL(server, "/post", index));
    source->setDurationHint(durations[index]);
    return source;
  }

  void waitForBuffered(std::size_t items) {
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return log.buffered.size() >= items; }));
  }

  const std::vector<double> durations{10, 10, 4};
  const HlsFixture stream = HlsFixture::make({{10, 440}, {10, 660}, {4, 880}});
  testsupport::TestTlsIdentity identity;
  testsupport::LocalHttpServer server{&identity};
  std::shared_ptr<NullAudioDevice> device = std::make_shared<NullAudioDevice>(NullAudioDevice::Output::Kept);
  std::shared_ptr<DeviceAudioOutput> output =
      std::make_shared<DeviceAudioOutput>(device, AudioOutputFormat{streamRate, 2, 480});
  const testsupport::NullDevicePlayback sound{device, streamRate};
  StreamEventLog log;
};

TEST_F(StreamingAudioPlayerTest, PlaysTheQueuedSegmentsOneAfterAnotherAndStops) {
  for (const auto container : {HlsFixture::Container::MpegTs, HlsFixture::Container::Adts}) {
    const HlsFixture served = HlsFixture::make({{10, 440}, {10, 660}, {4, 880}}, container);
    served.serve(server, "/stream");
    log = {};
    device->clearPlayedOutput();
    const auto player = makePlayer({.bufferSeconds = 60});
    std::vector<StreamingAudioPlayer::ItemId> items;
    for (int i = 0; i < 3; ++i) {
      items.push_back(std::make_shared<int>(i));
      auto source = std::make_shared<StreamingDataSource>(served.segmentURL(server, "/stream", i));
      source->setDurationHint(durations[i]);
      player->queue(source, items.back());
    }
    waitForBuffered(3);
    const double start = sound.now();
    sound.playFor(24.5);

    const int name = static_cast<int>(container);
    EXPECT_NEAR(sound.frequencyOver(start + 1, start + 9), 440, 1) << name;
    EXPECT_NEAR(sound.frequencyOver(start + 11, start + 19), 660, 1) << name;
    EXPECT_NEAR(sound.frequencyOver(start + 21, start + 23.8), 880, 1) << name;
    EXPECT_NEAR(sound.levelOver(start + 1, start + 23.8), 0.5 / std::sqrt(2.0), 0.02) << name;
    EXPECT_EQ(log.started, items) << name;
    ASSERT_EQ(log.finished.size(), 3u) << name;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(log.finished[i].first, items[i]) << name;
      EXPECT_EQ(log.finished[i].second, StreamingFinishReason::Ended) << name;
    }
    EXPECT_EQ(log.states, (std::vector{StreamingPlayerState::Buffering, StreamingPlayerState::Playing,
                                       StreamingPlayerState::Stopped}))
        << name;
  }
}

TEST_F(StreamingAudioPlayerTest, FrameFiltersWorkOnTheIntegerSamplesOfTheItemTheyName) {
  const auto player = makePlayer({.bufferSeconds = 60});
  const auto first = std::make_shared<int>(0), second = std::make_shared<int>(1);
  player->queue(segment(0), first);
  player->queue(segment(1), second);
  player->appendFrameFilter("half", [item = second.get()](const FrameFilterBlock& block) {
    if (block.item != item || block.bytesPerFrame != 2 * block.channelsPerFrame) return;
    auto* samples = static_cast<int16_t*>(block.samples);
    for (int i = 0; i < block.frameCount * block.channelsPerFrame; ++i) samples[i] /= 2;
  });
  waitForBuffered(2);
  const double start = sound.now();
  sound.playFor(20.5);

  EXPECT_NEAR(sound.levelDbOver(start + 1, start + 9, 0.5), 0, 0.3);
  EXPECT_NEAR(sound.levelDbOver(start + 11, start + 19, 0.5), -6.02, 0.3);
}

TEST_F(StreamingAudioPlayerTest, SeeksWithinTheReplacedItemAndHoldsSilentWhilePaused) {
  const auto player = makePlayer({.flushQueueOnSeek = true, .bufferSeconds = 60});
  player->queue(segment(0), std::make_shared<int>(0));
  player->setDataSource(segment(1), std::make_shared<int>(1));
  player->seekToTime(5);
  player->queue(segment(2), std::make_shared<int>(2));
  waitForBuffered(2);
  const double start = sound.now();
  sound.playFor(2);
  player->pause();
  sound.playFor(1);
  player->resume();
  sound.playFor(4.5);

  EXPECT_NEAR(sound.frequencyOver(start + 0.2, start + 1.8), 660, 1);
  EXPECT_LT(sound.levelOver(start + 2.05, start + 3), 1e-4);
  // Five seconds of the item remained: two before the pause, three after it.
  EXPECT_NEAR(sound.frequencyOver(start + 3.2, start + 5.8), 660, 1);
  EXPECT_NEAR(sound.frequencyOver(start + 6.2, start + 7.4), 880, 1);
  EXPECT_EQ(log.finished.front().second, StreamingFinishReason::Replaced);
}

TEST_F(StreamingAudioPlayerTest, AnItemThatCannotBeFetchedOrDecodedIsReportedAndSkipped) {
  server.serve("/post/audio/page.ts", "<html>gone</html>");
  for (const char* path : {"/post/audio/missing.ts", "/post/audio/page.ts"}) {
    log = {};
    device->clearPlayedOutput();
    const auto player = makePlayer({.bufferSeconds = 60});
    const auto broken = std::make_shared<int>(0), good = std::make_shared<int>(1);
    player->queue(std::make_shared<StreamingDataSource>(server.url(path)), broken);
    player->queue(segment(2), good);
    waitForBuffered(1);
    const double start = sound.now();
    sound.playFor(1);

    EXPECT_EQ(log.errors, 1) << path;
    ASSERT_FALSE(log.finished.empty()) << path;
    EXPECT_EQ(log.finished.front(), std::make_pair(StreamingAudioPlayer::ItemId(broken), StreamingFinishReason::Error))
        << path;
    EXPECT_NEAR(sound.frequencyOver(start + 0.2, start + 0.9), 880, 1) << path;
  }
}

TEST_F(StreamingAudioPlayerTest, DecodesNoFurtherAheadThanItsBuffer) {
  const auto player = makePlayer({.bufferSeconds = 12});
  for (int i = 0; i < 3; ++i) player->queue(segment(i), std::make_shared<int>(i));
  waitForBuffered(2);
  testsupport::runLoopFor(0.3);
  const QString last = stream.segmentURL(server, "/post", 2).path();
  EXPECT_EQ(server.requestCount(last), 0);
  sound.playFor(9);
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return log.buffered.size() == 3; }));
  EXPECT_EQ(server.requestCount(last), 1);
}

}  // namespace
