#include "platform/media/AudioMixReader.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TemporaryHome.h"

#include <cmath>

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
  first->insertTimeRange({MediaTime::zero(), tenth}, *tone, source, MediaTime::zero(), nullptr);
  first->insertTimeRange({MediaTime::zero(), tenth}, *tone, source, MediaTime(2, 10), nullptr);  // a gap before it
  const auto second = composition->addMutableTrack(MediaType::Audio);
  second->insertTimeRange({MediaTime::zero(), tenth}, *tone, source, MediaTime(1, 10), nullptr);
  AudioMix mix;
  mix.inputParameters.push_back({second->trackID(), 0.5, nullptr});

  auto reader =
      AudioMixReader::create(composition, mix, {MediaTime::zero(), MediaTime::positiveInfinity()}, rate, 2, &error);
  ASSERT_TRUE(reader) << error.description().toStdString();
  EXPECT_EQ(reader->frameCount(), 3 * 4410);
  std::vector<float> all;
  std::vector<float> block(AudioMixReader::maximumFramesPerRead * 2);
  for (int frames; (frames = reader->read(block.data(), AudioMixReader::maximumFramesPerRead)) != 0;) {
    ASSERT_GT(frames, 0) << reader->error().description().toStdString();
    all.insert(all.end(), block.begin(), block.begin() + frames * 2);
  }
  ASSERT_EQ(all.size(), 3u * 4410 * 2);
  const std::vector<float> left = testsupport::Signal::fromInterleaved(all, 2).channels[0];
  const double full = 0.5 / std::sqrt(2.0);
  EXPECT_NEAR(testsupport::rms(left, 100, 4300), full, 0.01) << "the first tone";
  EXPECT_NEAR(testsupport::rms(left, 4510, 8720), full / 2, 0.01)
      << "the second track alone, at half volume, over the first's gap";
  EXPECT_NEAR(testsupport::rms(left, 8920, 13130), full, 0.01) << "the first track's second tone";
}

}  // namespace
