/*
 * Builds compositions from generated audio, pulls the mix through a reader block by block and
 * compares the samples with what the timeline, volumes and taps should give. The first tests check
 * gaps, summing and volume changes by measuring RMS over chosen frames. The later ones put a
 * delaying tap on a noise track and require output identical to a run without it, both when the
 * delay changes midway and when the tap is reused at another start time. A read returns the frames
 * delivered, zero at the end and a negative count on error.
 */
#include "platform/media/AudioMixReader.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TemporaryHome.h"

#include <cmath>
#include <deque>

using namespace platform::media;

namespace {

constexpr double rate = 44100;

TEST(AudioMixReaderTest, EmptyRangesAreSilentAndTracksSumAtTheirVolumes) {
  testsupport::TemporaryHome home;
  const QString path = home.path() + QStringLiteral("/tone.caf");
  testsupport::writeSineFile(path, {AudioFileType::CAF, AudioCodec::LinearPCM, rate, 2}, 4410);  // 0.1 s at 0.5
  platform::foundation::Error error;
  const auto tone = Asset::open(path, &error);
  ASSERT_TRUE(tone) << error.description().toStdString();
  const AssetTrack source = tone->tracksWithMediaType(MediaType::Audio).front();
  const MediaTime tenth(1, 10);

  auto composition = std::make_shared<Composition>();
  const auto first = composition->addMutableTrack(MediaType::Audio);
  // The timeline is laid out in tenths of a second: the first track sounds in 0 to 0.1 and 0.2 to
  // 0.3, the second in 0.1 to 0.2. One track therefore sounds at a time, and each level can be
  // measured alone.
  first->insertTimeRange({MediaTime::zero(), tenth}, *tone, source, MediaTime::zero(), nullptr);
  first->insertTimeRange({MediaTime::zero(), tenth}, *tone, source, MediaTime(2, 10), nullptr);  // a gap before it
  const auto second = composition->addMutableTrack(MediaType::Audio);
  second->insertTimeRange({MediaTime::zero(), tenth}, *tone, source, MediaTime(1, 10), nullptr);
  AudioMix mix;
  // The first track has no entry in the mix and is expected to play at full volume.
  mix.inputParameters.push_back({second->trackID(), 0.5, nullptr});

  auto reader =
      AudioMixReader::create(composition, mix, {MediaTime::zero(), MediaTime::positiveInfinity()}, rate, 2, &error);
  ASSERT_TRUE(reader) << error.description().toStdString();
  // The infinite duration is cut to the composition's end: three tenths of a second at 44100 Hz
  // are 13230 frames.
  EXPECT_EQ(reader->frameCount(), 3 * 4410);
  std::vector<float> all;
  std::vector<float> block(AudioMixReader::maximumFramesPerRead * 2);
  // The loop stops at zero, and the assertion catches a negative count before it could be used as
  // a length. The buffer is interleaved stereo, hence two floats per frame.
  for (int frames; (frames = reader->read(block.data(), AudioMixReader::maximumFramesPerRead)) != 0;) {
    ASSERT_GT(frames, 0) << reader->error().description().toStdString();
    all.insert(all.end(), block.begin(), block.begin() + frames * 2);
  }
  ASSERT_EQ(all.size(), 3u * 4410 * 2);
  const std::vector<float> left = testsupport::Signal::fromInterleaved(all, 2).channels[0];
  // The RMS of a sine is its amplitude over the square root of two: 0.5 gives about 0.354, and
  // half volume about 0.177.
  const double full = 0.5 / std::sqrt(2.0);
  EXPECT_NEAR(testsupport::rms(left, 100, 4300), full, 0.01) << "the first tone";
  // The windows stay about 100 frames clear of each joint: this segment covers frames 4410 to 8820
  // and is measured from 4510 to 8720, so samples at the edges do not disturb the level.
  EXPECT_NEAR(testsupport::rms(left, 4510, 8720), full / 2, 0.01)
      << "the second track alone, at half volume, over the first's gap";
  EXPECT_NEAR(testsupport::rms(left, 8920, 13130), full, 0.01) << "the first track's second tone";
}

TEST(AudioMixReaderTest, VolumeChangesTakeEffectAtTheirFrame) {
  testsupport::TemporaryHome home;
  const QString path = home.path() + QStringLiteral("/tone.caf");
  testsupport::writeSineFile(path, {AudioFileType::CAF, AudioCodec::LinearPCM, rate, 2}, 8820);  // 0.2 s at 0.5
  platform::foundation::Error error;
  const auto tone = Asset::open(path, &error);
  ASSERT_TRUE(tone) << error.description().toStdString();
  auto composition = std::make_shared<Composition>();
  const auto track = composition->addMutableTrack(MediaType::Audio);
  track->insertTimeRange({MediaTime::zero(), MediaTime(2, 10)}, *tone,
                         tone->tracksWithMediaType(MediaType::Audio).front(), MediaTime::zero(), nullptr);
  // A take cut off at 0.1 s: full volume until then, silent a millisecond later.
  AudioMix mix;
  // The points at 0.1 s and 0.101 s are frames 4410 and about 4454, which leaves a fade of some 44
  // frames between them.
  mix.inputParameters.push_back({track->trackID(),
                                 1.0,
                                 nullptr,
                                 {{MediaTime::zero(), 1.0}, {MediaTime(100, 1000), 1.0}, {MediaTime(101, 1000), 0.0}}});

  auto reader = AudioMixReader::create(composition, mix, {}, rate, 2, &error);
  ASSERT_TRUE(reader) << error.description().toStdString();
  std::vector<float> all;
  // With 300 frames a block, one block covers 4200 to 4499 and holds both the start and the end of
  // the fade, so the volume has to change inside a block.
  std::vector<float> block(300 * 2);  // blocks that do not line up with the changes
  for (int frames; (frames = reader->read(block.data(), 300)) > 0;) {
    all.insert(all.end(), block.begin(), block.begin() + frames * 2);
  }
  ASSERT_EQ(all.size(), 8820u * 2);
  const std::vector<float> left = testsupport::Signal::fromInterleaved(all, 2).channels[0];
  EXPECT_NEAR(testsupport::rms(left, 100, 4400), 0.5 / std::sqrt(2.0), 0.01);
  const int silentFrom = 4454;  // 0.101 s
  // Shortly before the end of the fade the sound must still be there, which rules out a volume
  // that drops to zero early. Two neighbouring samples are added because either might fall on a
  // zero crossing of the tone.
  EXPECT_GT(std::abs(left[silentFrom - 2]) + std::abs(left[silentFrom - 3]), 0.0f);
  EXPECT_EQ(testsupport::rms(left, silentFrom, 8820), 0.0);
}

// Hands its input back `lag` frames late, as a look-ahead effect does, and
// says so; a new lag starts it from silence.
class DelayTap final : public AudioProcessingTap {
 public:
  int lag = 0;

  void prepare(const TapFormat&, int) override {}
  int latencyFrames() override {
    // This call is given no channel count, so it assumes the stereo these tests read in. Settling
    // here empties the line as soon as a new lag is reported; the process call that follows then
    // finds it ready.
    settle(2);
    return lag;
  }
  void process(float* const* channels, int channelCount, int frameCount) override {
    settle(channelCount);
    for (int c = 0; c < channelCount; ++c) {
      for (int i = 0; i < frameCount; ++i) {
        // The line holds `lag` samples between calls. With a lag of 3 the first three outputs are
        // zeros and the fourth is the first input; with a lag of 0 the sample just pushed comes
        // straight back out.
        line_[c].push_back(channels[c][i]);
        channels[c][i] = line_[c].front();
        line_[c].pop_front();
      }
    }
  }

 private:
  void settle(int channelCount) {
    // Without a change the line is left alone, so delayed audio carries over from block to block,
    // and also from one reader to the next when the tap is reused.
    if (lag == settledLag_ && int(line_.size()) == channelCount) return;
    settledLag_ = lag;
    line_.assign(channelCount, std::deque<float>(lag, 0.0f));
  }
  std::vector<std::deque<float>> line_;
  // No real lag is -1, so the first settle fills the line.
  int settledLag_ = -1;
};

// Two seconds of noise in one track, and what a reader makes of it from `from`
// seconds with `tap` on the track, read in blocks of 300 frames; `atFrame`
// runs before each block with the frames read so far.
class LaggingTapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString path = home.path() + QStringLiteral("/noise.wav");
    // Noise does not repeat as a tone does, so a shift of even one frame shows up as a difference.
    testsupport::writeAudioFile(path, testsupport::noise(0.5, 2.0, rate), rate);
    platform::foundation::Error error;
    const auto asset = Asset::open(path, &error);
    ASSERT_TRUE(asset) << error.description().toStdString();
    const AssetTrack source = asset->tracksWithMediaType(MediaType::Audio).front();
    composition = std::make_shared<Composition>();
    const auto track = composition->addMutableTrack(MediaType::Audio);
    track->insertTimeRange(source.timeRange, *asset, source, MediaTime::zero(), nullptr);
    trackId = track->trackID();
  }

  std::vector<float> heard(double from, std::shared_ptr<AudioProcessingTap> tap,
                           const std::function<void(long long)>& atFrame = {}) {
    AudioMix mix;
    if (tap) mix.inputParameters.push_back({trackId, 1.0, tap});
    platform::foundation::Error error;
    // Two seconds are requested from `from` on, whatever its value. Comparisons are made between
    // runs with the same start, so both have the same expected length.
    auto reader = AudioMixReader::create(composition, mix, {MediaTime::withSeconds(from, 44100), MediaTime(2, 1)}, rate,
                                         2, &error, AudioMixReader::TapUse::ByCaller);
    EXPECT_TRUE(reader) << error.description().toStdString();
    std::vector<float> left;
    std::vector<float> block(300 * 2);
    // If the reader could not be made, the failed expectation above is recorded and an empty
    // result is returned.
    while (reader) {
      // Running this before the read lets a test change the tap between blocks, so the change
      // applies from the block about to be read.
      if (atFrame) atFrame(static_cast<long long>(left.size()));
      const int frames = reader->read(block.data(), 300);
      EXPECT_GE(frames, 0) << reader->error().description().toStdString();
      if (frames <= 0) break;
      // The left channel alone is kept, which makes the result's size a frame count.
      for (int i = 0; i < frames; ++i) left.push_back(block[2 * i]);
    }
    return left;
  }

  // The first frame at which `heard` and `expected` part, or -1.
  static long long firstDifference(const std::vector<float>& heard, const std::vector<float>& expected) {
    // Results of unequal length count as parted at the end of the shorter one, without a look at
    // the samples before it.
    if (heard.size() != expected.size()) return static_cast<long long>(std::min(heard.size(), expected.size()));
    const auto parted = std::mismatch(heard.begin(), heard.end(), expected.begin());
    return parted.first == heard.end() ? -1 : parted.first - heard.begin();
  }

  testsupport::TemporaryHome home;
  std::shared_ptr<Composition> composition;
  int trackId = 0;
};

TEST_F(LaggingTapTest, ATrackIsFedAheadByItsTapsLagAndHeardInPlace) {
  const std::vector<float> plain = heard(0, nullptr);
  // Guards the reference itself: it must hold the full 88200 frames, or an equally short lagged
  // run would match it.
  ASSERT_EQ(plain.size(), std::size_t(2 * rate));
  struct Case {
    const char* name;
    int lagBefore, lagAfter;
  };
  // The changing cases use 6000 frames, twenty blocks' worth, so the reader cannot make up the
  // difference within one block.
  for (const Case c : {Case{"a lag from the start", 1000, 1000}, Case{"a lag that begins", 0, 6000},
                       Case{"a lag that ends", 6000, 0}}) {
    auto tap = std::make_shared<DelayTap>();
    tap->lag = c.lagBefore;
    const std::vector<float> lagged = heard(0, tap, [&](long long frame) {
      // Frames read advance in steps of 300, so the switch happens at 20100, the first block start
      // at or past 20000, well into the track.
      if (frame >= 20000) tap->lag = c.lagAfter;
    });
    // Equality is exact: the delay must be fully made up, with no silence, repeat or skip where
    // the lag changes.
    EXPECT_EQ(firstDifference(lagged, plain), -1) << c.name;
  }
}

TEST_F(LaggingTapTest, AfterASeekTheTapsFormerAudioIsNeverHeard) {
  auto tap = std::make_shared<DelayTap>();
  tap->lag = 3000;
  heard(0, tap);  // played to the end: the tap holds the last 3000 frames
  const std::vector<float> plain = heard(0.5, nullptr);
  // The lag is unchanged, so the tap does not clear itself between readers. Unless the new reader
  // gets rid of them, the 3000 stale frames would come out first and differ from the plain run at
  // once.
  EXPECT_EQ(firstDifference(heard(0.5, tap), plain), -1);
}

}  // namespace
