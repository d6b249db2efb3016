#include "platform/media/Asset.h"
#include "platform/media/MediaError.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TemporaryHome.h"

using namespace platform::foundation;
using namespace platform::media;

namespace {

class AssetTest : public testsupport::TemporaryHomeTest {};

TEST_F(AssetTest, DescribesTheAudioTrackOfAFile) {
  const QString path = home.path() + QStringLiteral("/take.m4a");
  testsupport::writeSineFile(path, {AudioFileType::M4A, AudioCodec::AAC, 44100, 1, 128000}, 44100 * 2);

  Error error;
  const auto asset = Asset::open(path, &error);
  ASSERT_TRUE(asset) << error.description().toStdString();
  const auto audio = asset->tracksWithMediaType(MediaType::Audio);
  ASSERT_EQ(audio.size(), 1u);
  EXPECT_EQ(audio[0].trackId, 1);
  EXPECT_EQ(audio[0].codecName, QStringLiteral("aac"));
  EXPECT_EQ(audio[0].sampleRate, 44100);
  EXPECT_EQ(audio[0].channelCount, 1);
  EXPECT_EQ(audio[0].duration, MediaTime(2, 1));
  EXPECT_EQ(asset->duration(), MediaTime(2, 1));
  EXPECT_NEAR(audio[0].bitRate, 128000, 20000);
  EXPECT_TRUE(asset->tracksWithMediaType(MediaType::Video).empty());
}

TEST_F(AssetTest, MissingFileIsAnError) {
  Error error;
  EXPECT_FALSE(Asset::open(home.path() + QStringLiteral("/none.caf"), &error));
  EXPECT_EQ(error.code, static_cast<int>(MediaErrorCode::FileNotFound));
  EXPECT_TRUE(error.description().contains(QStringLiteral("none.caf")));
}

}  // namespace
