/*
 * Generates clips with ffmpeg, runs them through a video renderer and inspects what lands on disk:
 * frame size, ratio code, codecs, bit rate, still picture and thumbnail. Sources go into the
 * fixture's temporary home, and `render` drives the main loop until the renderer reports its end,
 * so the checks after it see finished files. Renders within one test that use the fixture's
 * renderer affect each other, since starting a second one cancels the first; the cancellation test
 * relies on this.
 */
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/upload/SBSonbrixVideoRenderer.h"
#include "SonbrixKit/upload/SBVideoStill.h"

#include "tests/SonbrixKit/upload/UploadSources.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using testsupport::probeMediaFile;
using uploadtests::makeSource;
using uploadtests::render;

// How far two pictures are apart, shrunk to a coarse grid where the source's grain
// averages out: the mean of every channel's difference, 0 to 255.
double coarseDifference(const QImage& a, const QImage& b) {
  // Both pictures are forced onto the same grid whatever their shape, so a 1920x1080 source can be
  // compared directly with its 1280x720 render.
  const QSize grid(32, 32);
  const QImage left = a.scaled(grid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage right = b.scaled(grid, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  double sum = 0;
  for (int y = 0; y < grid.height(); ++y) {
    for (int x = 0; x < grid.width(); ++x) {
      const QColor p = left.pixelColor(x, y), q = right.pixelColor(x, y);
      sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
    }
  }
  // Three channels over 32 x 32 cells make 3072 differences; black against white gives 3072 x 255
  // / 3072 = 255, the top of the range.
  return sum / (3.0 * grid.width() * grid.height());
}

class SBSonbrixVideoRendererTests : public testsupport::TemporaryHomeTest {
 protected:
  // The file name holds the size alone, so a second source of the same size within one test
  // overwrites the first. The path is returned even if ffmpeg failed, because the assertion in
  // `makeSource` leaves just that function.
  QString source(QSize size, long long bitRate, double seconds = 1) {
    const QString path = home.path() + QStringLiteral("/source-%1x%2.mp4").arg(size.width()).arg(size.height());
    makeSource(path, size, seconds, bitRate);
    return path;
  }
  // A renderer of its own, so tests never share the process's render.
  std::shared_ptr<SBSonbrixVideoRenderer> renderer = std::make_shared<SBSonbrixVideoRenderer>();
};

// `code` is compared with the result's `contentRatio`; `passedThrough` picks the bit rate check,
// equality with the source for copied streams or an upper limit for encoded ones.
struct ServiceCase {
  QSize source;
  long long bitRate;
  QSize expected;
  int64_t code;
  bool passedThrough;
};

TEST_F(SBSonbrixVideoRendererTests, BringsEachShapeToTheServiceSizeWithoutStretchingOrEnlarging) {
  const ServiceCase cases[] = {
      {{1920, 1080}, 8'000'000, {1280, 720}, 7, false},
      {{640, 360}, 1'000'000, {640, 360}, 7, true},
      {{1280, 800}, 4'000'000, {960, 640}, 5, false},
      {{1080, 1350}, 4'000'000, {768, 960}, 4, false},  // 4:5 kept, not stretched to 3:4
      {{700, 700}, 4'000'000, {700, 700}, 1, false},    // re-encoded, never enlarged
  };
  for (const ServiceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height());
    // Two seconds: over one, the encoder's average-rate control cannot reach its aim on
    // a grainy picture and a re-encode can come out above its source.
    const QString input = source(c.source, c.bitRate, 2);
    const auto outcome = render(renderer, input);
    ASSERT_FALSE(outcome.error) << outcome.error->description().toStdString();
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->contentRatio, c.code);
    EXPECT_EQ(outcome.result->contentType, QStringLiteral("video/mp4"));
    const auto probed = probeMediaFile(outcome.result->result.toLocalFile());
    ASSERT_TRUE(probed.readable);
    const auto* video = probed.stream(QStringLiteral("video"));
    ASSERT_TRUE(video);
    EXPECT_EQ(QSize(video->width, video->height), c.expected);
    ASSERT_TRUE(probed.stream(QStringLiteral("audio")));
    EXPECT_EQ(probed.stream(QStringLiteral("audio"))->codecName, QStringLiteral("aac"));
    EXPECT_TRUE(probed.movieHeaderFirst);
    if (c.passedThrough) {
      // This local hides the fixture's `source` method until the end of the block.
      const auto source = probeMediaFile(input);
      const auto* original = source.stream(QStringLiteral("video"));
      ASSERT_TRUE(original);
      EXPECT_EQ(video->bitRate, original->bitRate) << "streams are copied, not encoded again";
    } else {
      EXPECT_EQ(video->profile, QStringLiteral("Main"));
      // The encoder can still overshoot its aim on a short clip; what must hold is
      // that a re-encode never swells its source.
      EXPECT_LT(video->bitRate, c.bitRate * 11 / 10);
    }
    EXPECT_FALSE(outcome.result->image.isNull());
    // A mean of 5 out of 255 is about two per cent: room for scaling and compression, while a
    // crop, added bands or shifted colours would push it higher.
    EXPECT_LT(coarseDifference(outcome.result->image, SBVideoStill::firstFrame(input)), 5)
        << "the whole source picture, resized, in its own colours";
    EXPECT_TRUE(QFile::exists(outcome.result->thumbnail.toLocalFile()));
    EXPECT_EQ(outcome.result->thumbnailContentType, QStringLiteral("image/jpeg"));
  }
}

TEST_F(SBSonbrixVideoRendererTests, ReportsRisingProgressAboveHalfAndEndsAtOne) {
  const auto outcome = render(renderer, source({1280, 720}, 6'000'000, 3));
  ASSERT_TRUE(outcome.result);
  ASSERT_FALSE(outcome.progress.empty());
  EXPECT_EQ(outcome.progress.back(), 1.0);
  // The last report is left out because it must be exactly 1.0, while the earlier ones stay within
  // 0.5 to 0.99. Equal neighbours pass, so progress may pause but not fall back.
  for (std::size_t i = 0; i + 1 < outcome.progress.size(); ++i) {
    EXPECT_GE(outcome.progress[i], 0.5);
    EXPECT_LE(outcome.progress[i], 0.99);
    if (i > 0) {
      EXPECT_GE(outcome.progress[i], outcome.progress[i - 1]);
    }
  }
}

TEST_F(SBSonbrixVideoRendererTests, EachRenderWritesItsOwnFiles) {
  const QString input = source({640, 360}, 1'000'000);
  const auto first = render(renderer, input);
  const auto second = render(std::make_shared<SBSonbrixVideoRenderer>(), input);
  ASSERT_TRUE(first.result && second.result);
  EXPECT_NE(first.result->result, second.result->result);
  EXPECT_NE(first.result->thumbnail, second.result->thumbnail);
  // Probed after the second render has ended, so this also shows that the later render did not
  // damage the earlier output.
  EXPECT_TRUE(probeMediaFile(first.result->result.toLocalFile()).readable);
}

TEST_F(SBSonbrixVideoRendererTests, ANewRenderCancelsTheRunningOneAndItsOutputGoes) {
  const QString input = source({1920, 1080}, 8'000'000, 4);
  const QString firstOutput = home.path() + QStringLiteral("/first.mp4");
  std::optional<platform::foundation::Error> firstError;
  // The callback form is called without running the loop to its end, so the next render starts on
  // the same renderer while this one is pending. The error handler writes to `firstError` by
  // reference, which is why the test waits for it below.
  renderer->renderVideoURL(
      QUrl::fromLocalFile(input), QUrl::fromLocalFile(firstOutput), [](double, double, int64_t, const QImage&) {},
      [&](const platform::foundation::Error& error) { firstError = error; });
  const auto second = render(renderer, input);
  // The cancelled render's error may arrive later than the second render's end, so it is awaited
  // rather than read at once.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return firstError.has_value(); }));
  EXPECT_EQ(firstError->code, SBSessionError::userCanceledActionCode);
  EXPECT_FALSE(QFile::exists(firstOutput));
  ASSERT_TRUE(second.result);
  EXPECT_TRUE(probeMediaFile(second.result->result.toLocalFile()).readable);
}

TEST_F(SBSonbrixVideoRendererTests, AMissingSourceFailsWithCouldNotCreateFile) {
  const auto outcome = render(renderer, home.path() + QStringLiteral("/missing.mp4"));
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->code, SBError::couldNotCreateFileCode);
}

}  // namespace
