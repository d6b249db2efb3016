/*
 * Checks the two square renderers, for Instagram and for Vine, by rendering small clips and
 * reading the output back as pixels, stream data or raw bytes. The wide-picture test uses a flat
 * colour, so bands and picture can be told apart by sampling single pixels. Size, length and
 * copying are tested with ffmpeg sources, and the compositor's mark colour is read through a
 * static call after a render.
 */
#include "SonbrixKit/upload/SBCubriloCompositor.h"
#include "SonbrixKit/upload/SBSquareVideoRenderers.h"
#include "platform/media/ImageGenerator.h"

#include "tests/SonbrixKit/upload/UploadSources.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using testsupport::probeMediaFile;
using uploadtests::makeSource;
using uploadtests::render;

class SBSquareVideoRendererTests : public testsupport::TemporaryHomeTest {
 protected:
  QString path(const QString& name) const { return home.path() + QLatin1Char('/') + name; }
};

// Applies the track's own rotation, so the picture comes back as a player would show it, not as it
// is stored.
QImage firstFrame(const QString& file) {
  platform::media::ImageGenerator generator(platform::media::Asset::open(file, nullptr));
  generator.setAppliesPreferredTrackTransform(true);
  return generator.copyImageAtTime(platform::media::MediaTime::zero(), nullptr, nullptr);
}

TEST_F(SBSquareVideoRendererTests, AWidePictureSitsInTheMiddleBetweenWhiteBands) {
  testsupport::VideoSpec spec;
  spec.size = QSize(300, 200);
  spec.frameColours = QList<QColor>(30, QColor(20, 40, 200));
  const QString source = path(QStringLiteral("wide.mov"));
  testsupport::writeVideoFile(source, spec);

  const auto outcome = render(std::make_shared<SBInstagramVideoRenderer>(), source);
  ASSERT_TRUE(outcome.result);
  EXPECT_EQ(outcome.result->contentRatio, 1);
  const QImage frame = firstFrame(outcome.result->result.toLocalFile());
  ASSERT_EQ(frame.size(), QSize(300, 300));
  // A 300x200 picture in a 300x300 square leaves (300 - 200) / 2 = 50 rows above and below, so it
  // fills rows 50 to 249. The samples keep at least four rows away from both edges, where
  // compression mixes the colours.
  for (const int y : {2, 46, 254, 297}) {
    EXPECT_TRUE(testsupport::closeTo(frame.pixelColor(250, y), Qt::white, 12)) << "row " << y;
  }
  for (const int y : {54, 150, 246}) {
    EXPECT_TRUE(testsupport::closeTo(frame.pixelColor(250, y), QColor(20, 40, 200), 12)) << "row " << y;
  }
}

TEST_F(SBSquareVideoRendererTests, InstagramTakesTheLongerSide) {
  const QString source = path(QStringLiteral("hd.mp4"));
  makeSource(source, {1280, 720}, 1, 4'000'000);
  const auto outcome = render(std::make_shared<SBInstagramVideoRenderer>(), source);
  ASSERT_TRUE(outcome.result);
  const auto probed = probeMediaFile(outcome.result->result.toLocalFile());
  const auto* video = probed.stream(QStringLiteral("video"));
  ASSERT_TRUE(video);
  // The side is the longer one of 1280x720, so the picture keeps its full width and gains height.
  EXPECT_EQ(QSize(video->width, video->height), QSize(1280, 1280));
  EXPECT_FALSE(SBCubriloCompositor::markColor());
}

TEST_F(SBSquareVideoRendererTests, VineCutsToSixAndAHalfSecondsAt720) {
  const QString source = path(QStringLiteral("long.mp4"));
  // Longer than the limit and smaller than the target, so one clip exercises both the cut to 6.5
  // seconds and the enlargement to 720.
  makeSource(source, {320, 180}, 10, 1'000'000);
  const auto outcome = render(std::make_shared<SBVineVideoRenderer>(), source);
  ASSERT_TRUE(outcome.result);
  const auto probed = probeMediaFile(outcome.result->result.toLocalFile());
  const auto* video = probed.stream(QStringLiteral("video"));
  ASSERT_TRUE(video);
  EXPECT_EQ(QSize(video->width, video->height), QSize(720, 720));
  // The tolerance equals three frames of the source at 30 a second.
  EXPECT_NEAR(probed.duration, 6.5, 0.1);
  ASSERT_TRUE(SBCubriloCompositor::markColor());
  EXPECT_FALSE(outcome.result->thumbnail.isEmpty());
}

TEST_F(SBSquareVideoRendererTests, ASquareThatAlreadyFitsIsCopiedWithoutThumbnail) {
  const QString source = path(QStringLiteral("square.mp4"));
  // Already 720x720 and under 6.5 seconds, so nothing has to be changed.
  makeSource(source, {720, 720}, 2, 1'000'000);
  const auto outcome = render(std::make_shared<SBVineVideoRenderer>(), source);
  ASSERT_TRUE(outcome.result);
  EXPECT_EQ(outcome.result->contentRatio, 1);
  // Callers must be ready for an empty thumbnail here and make their own still if they need one.
  EXPECT_TRUE(outcome.result->thumbnail.isEmpty());
  QFile original(source);
  QFile copy(outcome.result->result.toLocalFile());
  ASSERT_TRUE(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
  // Comparing every byte rules out even a rewrite of the container around unchanged streams.
  EXPECT_EQ(original.readAll(), copy.readAll());
}

}  // namespace
