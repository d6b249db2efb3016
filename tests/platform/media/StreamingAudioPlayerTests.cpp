/*
 * Plays audio segments from a local TLS server through a streaming player into a simulated device,
 * then measures the pitch and level of what came out. The three standard segments carry 440, 660
 * and 880 Hz, so the frequency heard at a given time tells which one was playing. A delegate log
 * collects the player's events for comparison with the sound. Tests wait on the run loop until
 * enough items are buffered, note the device time, and then play on; the measuring windows are
 * offsets from that time.
 */
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/StreamingAudioPlayer.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/HlsFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/NullDevicePlayback.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

#include <QFile>

#include <cmath>

using namespace platform::media;
using platform::audio::DeviceAudioOutput;
using platform::audio::NullAudioDevice;
using testsupport::HlsFixture;

namespace {

constexpr double streamRate = 48000;

// A WAV file's header saying `rate` frames a second of mono 16-bit sound, and `bytes` of it.
QByteArray wavClaiming(quint32 rate, int bytes) {
  // Builds the header field by field, with integers written lowest byte first, so add(1, 2)
  // appends 01 00. The 36 counts the header bytes after the RIFF size field: 4 for WAVE, 24 for
  // the format chunk and 8 for the data chunk's own header.
  QByteArray wav;
  const auto add = [&wav](quint32 value, int size) {
    for (int i = 0; i < size; ++i) wav.append(char((value >> (8 * i)) & 0xff));
  };
  wav += "RIFF";
  add(36 + bytes, 4);
  wav += "WAVEfmt ";
  // Two bytes per mono frame make the byte rate twice the sample rate. For 2 000 000 000 Hz that
  // is 4 000 000 000, which still fits in 32 bits.
  add(16, 4), add(1, 2), add(1, 2), add(rate, 4), add(rate * 2, 4), add(2, 2), add(16, 2);
  wav += "data";
  add(bytes, 4);
  return wav + QByteArray(bytes, '\0');
}

struct StreamEventLog final : StreamingAudioPlayerDelegate {
  std::vector<StreamingPlayerState> states;
  std::vector<ItemId> started, buffered;
  std::vector<std::pair<ItemId, StreamingFinishReason>> finished;
  int errors = 0;

  void didStartPlaying(const ItemId& item) override { started.push_back(item); }
  void didFinishBuffering(const ItemId& item) override { buffered.push_back(item); }
  // Only the new state is kept, so a log of states reads as the path the player took. The old
  // state and the two figures passed with a finish are dropped.
  void stateChanged(StreamingPlayerState state, StreamingPlayerState) override { states.push_back(state); }
  void didFinishPlaying(const ItemId& item, StreamingFinishReason reason, double, double) override {
    finished.emplace_back(item, reason);
  }
  void unexpectedError(const platform::foundation::Error&) override { ++errors; }
};

class StreamingAudioPlayerTest : public testsupport::TemporaryHomeTest {
 protected:
  StreamingAudioPlayerTest() {
    // The authority is trusted before any test makes a player, since the segments are fetched from
    // a server that uses this identity.
    identity.trustAuthority();
    stream.serve(server, "/post");
  }

  std::shared_ptr<StreamingAudioPlayer> makePlayer(StreamingAudioPlayer::Options options = {}) {
    auto player = StreamingAudioPlayer::create(options, output);
    // The player is handed a plain pointer to the fixture's log. The log is a member and the
    // players are locals of the tests, so it outlives the tests' own references to them.
    player->setDelegate(&log);
    return player;
  }

  std::shared_ptr<StreamingDataSource> segment(int index) {
    auto source = std::make_shared<StreamingDataSource>(stream.segmentURL(server, "/post", index));
    source->setDurationHint(durations[index]);
    return source;
  }

  // The count runs from the last time the log was cleared. A fatal failure here leaves just this
  // helper, so the calling test goes on to its own checks.
  void waitForBuffered(std::size_t items) {
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return log.buffered.size() >= items; }));
  }

  const std::vector<double> durations{10, 10, 4};
  const HlsFixture stream = HlsFixture::make({{10, 440}, {10, 660}, {4, 880}});
  // Declared ahead of the server, which keeps its address: members are built in this order and
  // destroyed in reverse, so the identity exists for the server's whole life.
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
    // A buffer of 60 s exceeds the 24 s of sound queued, so all three items can finish buffering
    // before the device moves.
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
    // This window runs across both joins, at 10 s and 20 s, so a sizeable gap between segments
    // would pull the level below that of an unbroken tone.
    EXPECT_NEAR(sound.levelOver(start + 1, start + 23.8), 0.5 / std::sqrt(2.0), 0.02) << name;
    EXPECT_EQ(log.started, items) << name;
    ASSERT_EQ(log.finished.size(), 3u) << name;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(log.finished[i].first, items[i]) << name;
      EXPECT_EQ(log.finished[i].second, StreamingFinishReason::Ended) << name;
    }
    // Playing appears once: moving on to the next item must not send the player back to Buffering.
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
    // Blocks of the other item are left alone by comparing its identity pointer. The second test
    // confirms two bytes per sample before the data is treated as 16-bit integers.
    if (block.item != item || block.bytesPerFrame != 2 * block.channelsPerFrame) return;
    auto* samples = static_cast<int16_t*>(block.samples);
    for (int i = 0; i < block.frameCount * block.channelsPerFrame; ++i) samples[i] /= 2;
  });
  waitForBuffered(2);
  const double start = sound.now();
  sound.playFor(20.5);

  EXPECT_NEAR(sound.levelDbOver(start + 1, start + 9, 0.5), 0, 0.3);
  // Halving the samples lowers the level by 20 * log10(2), about 6.02 dB, while the first item
  // stays at its original 0 dB.
  EXPECT_NEAR(sound.levelDbOver(start + 11, start + 19, 0.5), -6.02, 0.3);
}

// Paused, the player closes its sound stream, so the sound server can cork the device;
// it opens it again to play on, also when an item was queued meanwhile.
TEST_F(StreamingAudioPlayerTest, SeeksWithinTheReplacedItemAndHoldsSilentWithItsStreamClosedWhilePaused) {
  // A seek empties the queue under this option, so the order of calls matters: segment 2 is queued
  // after the seek and therefore survives it.
  const auto player = makePlayer({.flushQueueOnSeek = true, .bufferSeconds = 60});
  player->queue(segment(0), std::make_shared<int>(0));
  player->setDataSource(segment(1), std::make_shared<int>(1));
  player->seekToTime(5);
  player->queue(segment(2), std::make_shared<int>(2));
  waitForBuffered(2);
  const double start = sound.now();
  sound.playFor(2);
  EXPECT_EQ(device->openStreamCount(), 1);
  player->pause();
  // Queued while paused, this item must not reopen the stream; the count is checked right after
  // it.
  player->queue(segment(2), std::make_shared<int>(3));
  EXPECT_EQ(device->openStreamCount(), 0);
  sound.playFor(1);
  player->resume();
  EXPECT_EQ(device->openStreamCount(), 1);
  // From the start the timeline is 2 s of 660 Hz, 1 s of pause, 3 s more of 660 Hz, and then 880
  // Hz from 6 s until playing stops at 7.5 s.
  sound.playFor(4.5);

  EXPECT_NEAR(sound.frequencyOver(start + 0.2, start + 1.8), 660, 1);
  EXPECT_LT(sound.levelOver(start + 2.05, start + 3), 1e-4);
  // Five seconds of the item remained: two before the pause, three after it.
  EXPECT_NEAR(sound.frequencyOver(start + 3.2, start + 5.8), 660, 1);
  EXPECT_NEAR(sound.frequencyOver(start + 6.2, start + 7.4), 880, 1);
  // The first finish belongs to segment 0, which setDataSource pushed out.
  EXPECT_EQ(log.finished.front().second, StreamingFinishReason::Replaced);
}

TEST_F(StreamingAudioPlayerTest, AnItemThatCannotBeFetchedOrDecodedIsReportedAndSkipped) {
  server.serve("/post/audio/page.ts", "<html>gone</html>");
  // One address has nothing served at it and the other answers with a page that holds no audio,
  // which covers a failed fetch and a failed decode.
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
  // Gives a player that reads too far ahead the time to ask for the last segment, so that the zero
  // count below means something.
  testsupport::runLoopFor(0.3);
  const QString last = stream.segmentURL(server, "/post", 2).path();
  EXPECT_EQ(server.requestCount(last), 0);
  // Two segments hold 20 s. After 9 s of playing 11 s remain, which is less than the 12 s buffer,
  // so the last segment is now due.
  sound.playFor(9);
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return log.buffered.size() == 3; }));
  EXPECT_EQ(server.requestCount(last), 1);
}

// A few bytes can stand for hours of sound: a segment announced as one second
// that holds far more (or a rate no resampler should be built for) fails alone,
// costs no more memory than its announcement allows, and the next one plays.
TEST_F(StreamingAudioPlayerTest, ASegmentHoldingFarMoreSoundThanAnnouncedFailsAloneAndTheNextPlays) {
  const QString silencePath = home.path() + "/silence.m4a";
  platform::media::AudioWriterSettings lowRate{platform::media::AudioFileType::M4A, platform::media::AudioCodec::AAC,
                                               8000, 1, 8000};
  // 300 s of mono silence at 8000 Hz. At 8 kb/s it encodes to roughly 300 KB, yet decoded to 48
  // kHz stereo floats it would take about 115 MB.
  testsupport::writeAudioFile(silencePath, testsupport::Signal(1, 8000 * 300), lowRate);
  QFile silence(silencePath);
  ASSERT_TRUE(silence.open(QIODevice::ReadOnly));
  const struct {
    const char* name;
    QByteArray bytes;
  } bombs[] = {{"five minutes of AAC silence at 8 kb/s", silence.readAll()},
               {"8 KB of WAV at 1 Hz", wavClaiming(1, 8192)},
               {"WAV at 2 000 000 000 Hz", wavClaiming(2000000000, 192 * 1024)}};
  // The WAV at 1 Hz holds 8192 / 2 = 4096 frames, which is 4096 s, over an hour. The one at 2 000
  // 000 000 Hz lasts under a tenth of a millisecond, so it has to be refused for its rate and not
  // for its length.
  for (const auto& bomb : bombs) {
    server.serve("/bomb", bomb.bytes);
    log = {};
    device->clearPlayedOutput();
    const auto player = makePlayer({.bufferSeconds = 60});
    auto announcedShort = std::make_shared<StreamingDataSource>(server.url("/bomb"));
    announcedShort->setDurationHint(1);
    const auto bombItem = std::make_shared<int>(0), next = std::make_shared<int>(1);
    // The peak is reset before the starting figure is read and before anything is queued, so the
    // difference covers this file alone. Where the figure means nothing or cannot be reset, the
    // memory check is skipped and the rest still runs.
    const bool measured = testsupport::residentMemoryIsMeaningful && testsupport::resetPeakResidentBytes();
    const qint64 before = testsupport::residentBytes();
    player->queue(announcedShort, bombItem);
    player->queue(segment(2), next);
    waitForBuffered(1);
    if (measured) {
      EXPECT_LT(testsupport::peakResidentBytes() - before, 24 * 1024 * 1024) << bomb.name;
    }
    const double start = sound.now();
    sound.playFor(1);

    ASSERT_FALSE(log.finished.empty()) << bomb.name;
    EXPECT_EQ(log.finished.front(),
              std::make_pair(StreamingAudioPlayer::ItemId(bombItem), StreamingFinishReason::Error))
        << bomb.name;
    // Hearing 880 Hz from 0.2 s on shows that the failed item left no stretch of silence in front
    // of the next one.
    EXPECT_NEAR(sound.frequencyOver(start + 0.2, start + 0.9), 880, 1) << bomb.name;
  }
}

}  // namespace
