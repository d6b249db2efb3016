/*
 * Checks the composition that previews a recording: a five-second lead, the project video, and
 * black where the video falls well short of the project's span. Each test writes small videos of
 * known colours and passes an empty composition, which videoCompositionWithTrack fills while
 * returning the matching video composition. The first test renders every frame and compares it
 * with the expected colour and with what the recording camera received. The others check lengths
 * at the limit for adding black, and the values used when the project's own cannot be.
 */
#include "studio/preview/SBRecordPreviewComposition.h"

#include "platform/media/VideoCompositionReader.h"
#include "studio/composition/SBAppVideoCompositor.h"
#include "tests/studio/preview/PreviewFrames.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::media;
using testsupport::RecordingCamera;

namespace {

MediaTimeRange projectSpan(double seconds) {
  return {MediaTime::zero(), MediaTime::withSeconds(seconds, MediaTime::nanosecondScale)};
}

}  // namespace

class SBRecordPreviewCompositionTest : public testsupport::TemporaryHomeTest {
 protected:
  // A project video of `frames` distinct colours at 30 per second.
  std::shared_ptr<Asset> projectVideo(int frames, QSize size = {64, 48}) {
    // Kept in the fixture so that a frame's index in the file is also its colour's index in the
    // list. Another call replaces the list.
    colours = testsupport::distinctColours(frames);
    const QString path = home.path() + QStringLiteral("/project%1.mov").arg(frames);
    testsupport::writeVideoFile(path, {.size = size, .frameColours = colours});
    return Asset::open(path, nullptr);
  }
  QString blackVideo() {
    const QString path = home.path() + QStringLiteral("/black.mov");
    // Fifteen frames last 0.5 s, less than the black stretches expected below, so the length of
    // the black cannot simply be that of this file.
    testsupport::writeVideoFile(path, {.size = {64, 48}, .frameColours = QList<QColor>(15, Qt::black)});
    return path;
  }
  static AssetTrack videoTrack(const Asset& asset) { return asset.tracksWithMediaType(MediaType::Video)[0]; }

  QList<QColor> colours;
};

TEST_F(SBRecordPreviewCompositionTest, LeadHoldsTheFirstPictureThenTheVideoPlaysThenBlackFillsTheSpan) {
  const auto asset = projectVideo(12);  // 0.4 s
  ASSERT_TRUE(asset);
  auto composition = std::make_shared<Composition>();
  auto camera = std::make_shared<RecordingCamera>();
  // The 0.4 s video is 0.8 s short of the 1.2 s span, which is enough for black to be added.
  const auto videoComposition = SBRecordPreviewComposition::videoCompositionWithTrack(
      asset, videoTrack(*asset), *composition, projectSpan(1.2), {}, {}, {}, camera, {{64, 48}, blackVideo()});

  auto* instruction = dynamic_cast<SBVideoPreviewCompositionInstruction*>(videoComposition->instructions[0].get());
  ASSERT_TRUE(instruction);
  EXPECT_TRUE(instruction->extendDuration());
  // Lead, the video, then black as long as the whole span: 5 + 0.4 + 1.2 s.
  EXPECT_NEAR(composition->duration().seconds(), 6.6, 1e-6);
  EXPECT_NEAR(instruction->timeRange().duration.seconds(), 6.6, 1e-6);
  EXPECT_EQ(videoComposition->renderSize, QSize(64, 48));

  platform::foundation::Error error;
  auto reader = VideoCompositionReader::create(composition, videoComposition, {}, &error);
  ASSERT_TRUE(reader) << error.description().toStdString();
  reader->startReading();
  QList<QColor> palette = colours;
  // Black goes after the twelve video colours, 0 to 11, and so has index 12, the value expected
  // once the video is over.
  palette << Qt::black;
  int count = 0;
  while (auto sample = reader->copyNextSampleBuffer()) {
    const double t = sample->presentationTime.seconds();
    const int shown = testsupport::nearestColour(testsupport::shownColour(*sample->pixelBuffer, 48, 36), palette);
    // Starts as black; the lead and the video override it. At 5.2 s, (5.2 - 5) * 30 gives frame 6,
    // and rounding keeps it there when the floating-point product falls just under 6.
    int expected = 12;  // black
    if (t < 5)
      expected = 0;
    else if (t < 5.4 - 1e-6)
      expected = int(std::lround((t - 5) * 30));
    ASSERT_EQ(shown, expected) << "at " << t << " s";
    ++count;
  }
  EXPECT_EQ(reader->status(), VideoCompositionReader::Status::Completed);
  // 6.6 s at 30 frames per second is 198 frames.
  EXPECT_EQ(count, 198);

  // The camera view learns the format once and sees every shown frame at its time.
  SBAppVideoCompositor::renderingQueue()->sync([] {});
  ASSERT_EQ(camera->formats().size(), 1u);
  EXPECT_EQ(camera->formats()[0], (VideoFormatDescription{PixelFormat::YCbCr420BiPlanarVideoRange, QSize(64, 48)}));
  const auto frames = camera->frames();
  ASSERT_EQ(frames.size(), 198u);
  // The lead takes 5 * 30 = 150 frames, 0 to 149, so frame 150 is the first of the playing video.
  EXPECT_NEAR(frames[150].time.seconds(), 5.0, 1e-6);
}

TEST_F(SBRecordPreviewCompositionTest, BlackIsAppendedOnlyWhenTheVideoIsOverHalfASecondShort) {
  const auto asset = projectVideo(15);  // 0.5 s
  ASSERT_TRUE(asset);
  const QString black = blackVideo();
  struct Case {
    double span;
    bool extended;
    double previewSeconds;
  };
  // A 1.0 s span leaves the video exactly 0.5 s short, which does not count as over half a second:
  // the preview is 5 + 0.5 s. At 1.1 s it is 0.6 s short, and black as long as the whole span is
  // added, giving 6.6 s.
  for (const Case& c : {Case{1.0, false, 5.5}, Case{1.1, true, 5 + 0.5 + 1.1}}) {
    auto composition = std::make_shared<Composition>();
    const auto videoComposition = SBRecordPreviewComposition::videoCompositionWithTrack(
        asset, videoTrack(*asset), *composition, projectSpan(c.span), {}, {}, {}, nullptr, {{64, 48}, black});
    auto* instruction = dynamic_cast<SBVideoPreviewCompositionInstruction*>(videoComposition->instructions[0].get());
    EXPECT_EQ(instruction->extendDuration(), c.extended) << c.span;
    EXPECT_NEAR(composition->duration().seconds(), c.previewSeconds, 1e-6) << c.span;
    // The instruction covers at least the lead and the span.
    EXPECT_NEAR(instruction->timeRange().duration.seconds(), std::max(c.previewSeconds, 5 + c.span), 1e-6);
  }
}

TEST_F(SBRecordPreviewCompositionTest, UnusableProjectValuesFallBackToSafeOnes) {
  const auto asset = projectVideo(3);
  ASSERT_TRUE(asset);
  AssetTrack track = videoTrack(*asset);
  // One NaN spoils the whole transform: the result is the identity, with none of the valid entries
  // kept.
  track.preferredTransform = QTransform(std::nan(""), 1, -1, 0, 0, 0);
  auto composition = std::make_shared<Composition>();
  // The three frames last 0.1 s, the same as the span, so no black is needed and its path can be
  // empty. The zero size must come out as 1 by 1, since a render size needs at least one pixel.
  const auto videoComposition = SBRecordPreviewComposition::videoCompositionWithTrack(
      asset, track, *composition, projectSpan(0.1), {}, {}, {}, nullptr, {{0, 0}, {}});
  EXPECT_EQ(videoComposition->renderSize, QSize(1, 1));
  EXPECT_TRUE(composition->tracksWithMediaType(MediaType::Video)[0]->preferredTransform().isIdentity());
}
