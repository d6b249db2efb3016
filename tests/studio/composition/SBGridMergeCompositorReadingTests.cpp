#include "studio/composition/SBGridMergeCompositionInstruction.h"
#include "studio/composition/SBGridMergeCompositor.h"
#include "studio/recording/SBRecordingMetadata.h"

#include "platform/image/ImageContext.h"
#include "platform/media/VideoCompositionReader.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

#include <gtest/gtest.h>

using namespace platform::media;

namespace {

// The index of the colour nearest to `shown`.
int nearestColour(const QColor& shown, const QList<QColor>& colours) {
  int best = -1, bestDistance = INT_MAX;
  for (int i = 0; i < colours.size(); ++i) {
    const QColor& c = colours[i];
    const int distance =
        std::abs(c.red() - shown.red()) + std::abs(c.green() - shown.green()) + std::abs(c.blue() - shown.blue());
    if (distance < bestDistance) best = i, bestDistance = distance;
  }
  return best;
}

}  // namespace

class SBGridMergeCompositorReadingTest : public testsupport::TemporaryHomeTest {};

TEST_F(SBGridMergeCompositorReadingTest, EachDecodedTakeFrameLandsInItsCellInStep) {
  // The composite so far and a camera take, each changing colour every frame.
  constexpr int frameCount = 8;
  const QList<QColor> colours = testsupport::distinctColours(2 * frameCount);
  const QString backPath = home.path() + QStringLiteral("/back.mov");
  const QString takePath = home.path() + QStringLiteral("/take.mov");
  testsupport::writeVideoFile(backPath, {.size = {320, 240}, .frameColours = colours.mid(0, frameCount)});
  testsupport::writeVideoFile(takePath, {.size = {64, 48}, .frameColours = colours.mid(frameCount)});
  platform::foundation::Error error;
  const auto backAsset = Asset::open(backPath, &error);
  const auto takeAsset = Asset::open(takePath, &error);
  ASSERT_TRUE(backAsset && takeAsset);
  auto composition = Composition::withAsset(*backAsset);
  const MediaTimeRange span{MediaTime::zero(), MediaTime(frameCount, 30)};
  const auto takeTrack = composition->addMutableTrack(MediaType::Video);
  ASSERT_TRUE(takeTrack->insertTimeRange(span, *takeAsset, takeAsset->tracksWithMediaType(MediaType::Video).front(),
                                         MediaTime::zero(), &error));
  const int backTrack = composition->tracksWithMediaType(MediaType::Video).front()->trackID();

  // The bottom-right cell of a 2 by 2 grid.
  SBRecordingMetadata::CapturedFrameMeta meta;
  meta.orientation = 4;
  meta.recordingFrame = QRectF(160, 0, 160, 120);
  meta.width = 320;
  auto instruction = std::make_shared<SBGridMergeCompositionInstruction>();
  instruction->setTimeRange(span);
  instruction->setSourceTracks({backTrack, takeTrack->trackID()});
  instruction->setBackTrackID(backTrack);
  instruction->setGridTrackID(takeTrack->trackID());
  instruction->setBackTrackDuration(span.duration);
  instruction->setGridRect(meta.recordingFrame);
  instruction->setCapturedFrameMeta(meta.toDictionary());
  auto videoComposition = std::make_shared<VideoComposition>();
  videoComposition->renderSize = {320, 240};
  videoComposition->instructions = {instruction};
  videoComposition->customVideoCompositor = [] { return std::make_shared<SBGridMergeCompositor>(); };

  const auto reader = VideoCompositionReader::create(composition, videoComposition, span, &error);
  ASSERT_TRUE(reader) << error.description().toStdString();
  reader->startReading();
  int frame = 0;
  while (const auto sample = reader->copyNextSampleBuffer()) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(sample->presentationTime, MediaTime(frame, 30));
    const QImage picture = platform::image::ImageContext::imageWithPixelBuffer(*sample->pixelBuffer).renderedBitmap();
    // The take's own white marker covers its top-left quarter: look below and right of it.
    EXPECT_EQ(nearestColour(picture.pixelColor(280, 220), colours), frameCount + frame) << "the take, in step";
    EXPECT_EQ(nearestColour(picture.pixelColor(300, 130), colours), frameCount + frame);
    EXPECT_EQ(nearestColour(picture.pixelColor(60, 200), colours), frame) << "the back video beside the cell";
    EXPECT_EQ(nearestColour(picture.pixelColor(280, 100), colours), frame);
    ++frame;
  }
  EXPECT_EQ(reader->status(), VideoCompositionReader::Status::Completed) << reader->error().description().toStdString();
  EXPECT_EQ(frame, frameCount);
}
