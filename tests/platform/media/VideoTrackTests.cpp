/*
 * Writes short movie files, opens them through Asset and checks the video track that comes back:
 * its codec, size, frame rate, times and orientation transform. A shared helper writes one clip
 * per call and returns its single video track, so those tests state just the expected values. The
 * last test takes the opposite case, a song whose embedded picture must not be reported as video.
 */
#include "platform/media/Asset.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

using namespace platform::foundation;
using namespace platform::media;

namespace {

class VideoTrackTest : public testsupport::TemporaryHomeTest {
 protected:
  // A failed check here returns a default AssetTrack and lets the test go on, because gtest's
  // ASSERT macros cannot be used in a function that returns a value. Repeated calls within one
  // test write to the same path.
  AssetTrack onlyVideoTrack(const testsupport::VideoSpec& spec) {
    const QString path = home.path() + QStringLiteral("/take.mov");
    testsupport::writeVideoFile(path, spec);
    Error error;
    const auto asset = Asset::open(path, &error);
    EXPECT_TRUE(asset) << error.description().toStdString();
    if (!asset) return {};
    EXPECT_TRUE(asset->tracksWithMediaType(MediaType::Audio).empty());
    const auto video = asset->tracksWithMediaType(MediaType::Video);
    EXPECT_EQ(video.size(), 1u);
    return video.empty() ? AssetTrack{} : video.front();
  }
};

TEST_F(VideoTrackTest, DescribesTheVideoTrackOfAFile) {
  const AssetTrack track = onlyVideoTrack({.size = {96, 64}, .frameColours = testsupport::distinctColours(15)});
  EXPECT_EQ(track.trackId, 1);
  EXPECT_EQ(track.codecName, QStringLiteral("h264"));
  EXPECT_EQ(track.naturalSize, QSizeF(96, 64));
  EXPECT_DOUBLE_EQ(track.nominalFrameRate, 30);
  // 15 frames at 30 frames a second last 15/30, which is half a second.
  EXPECT_EQ(track.duration, MediaTime(1, 2)) << track.duration.seconds();
  EXPECT_EQ(track.timeRange.start, MediaTime::zero());
  EXPECT_EQ(track.timeRange.duration, MediaTime(1, 2));
  EXPECT_TRUE(track.preferredTransform.isIdentity());
}

TEST_F(VideoTrackTest, ThePreferredTransformComesFromTheTrackHeader) {
  // The stored matrix is kept when it leaves the picture in view. The "turn left out of view" row
  // maps x to -y, so the 96 by 64 picture lands between x = -64 and 0; the expected matrix moves
  // it right by 64. A matrix that scales by 1000 is replaced by the identity.
  const struct {
    const char* name;
    QTransform stored;
    QTransform expected;
  } cases[] = {
      {"quarter turn clockwise", QTransform(0, 1, -1, 0, 64, 0), QTransform(0, 1, -1, 0, 64, 0)},
      {"half turn", QTransform(-1, 0, 0, -1, 96, 64), QTransform(-1, 0, 0, -1, 96, 64)},
      {"quarter turn anticlockwise", QTransform(0, -1, 1, 0, 0, 96), QTransform(0, -1, 1, 0, 0, 96)},
      {"turn left out of view", QTransform(0, 1, -1, 0, 0, 0), QTransform(0, 1, -1, 0, 64, 0)},
      {"mirrored", QTransform(-1, 0, 0, 1, 96, 0), QTransform(-1, 0, 0, 1, 96, 0)},
      // A picture a thousand times larger would take gigabytes to draw.
      {"scaled up, from no camera", QTransform(1000, 0, 0, 1000, 0, 0), QTransform()},
  };
  for (const auto& c : cases) {
    const AssetTrack track = onlyVideoTrack({.size = {96, 64}, .frameColours = {Qt::red}, .displayMatrix = c.stored});
    EXPECT_EQ(track.preferredTransform, c.expected) << c.name;
    EXPECT_EQ(track.naturalSize, QSizeF(96, 64)) << c.name << ": the size stays as stored";
  }
}

TEST_F(VideoTrackTest, ASongsCoverArtIsNoVideoTrack) {
  const QString sound = home.path() + QStringLiteral("/sound.m4a");
  const QString song = home.path() + QStringLiteral("/song.m4a");
  testsupport::writeSineFile(sound, {AudioFileType::M4A, AudioCodec::AAC, 44100, 2, 128000}, 4410);
  testsupport::writeSongWithCoverArt(sound, song, testsupport::videoFrame({}, 0));

  Error error;
  const auto asset = Asset::open(song, &error);
  ASSERT_TRUE(asset) << error.description().toStdString();
  // Checked first, so that the empty video list below means the picture was classed as something
  // else, not that it was never written.
  ASSERT_EQ(asset->tracks().size(), 2u) << "the cover art is there";
  EXPECT_EQ(asset->tracks()[1].mediaType, MediaType::Other);
  EXPECT_TRUE(asset->tracksWithMediaType(MediaType::Video).empty());
  EXPECT_EQ(asset->tracksWithMediaType(MediaType::Audio).size(), 1u);
}

}  // namespace
