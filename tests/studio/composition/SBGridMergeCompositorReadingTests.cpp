/*
 * Runs the grid merge over real movie files, from writing and decoding them to the composed
 * frames. mergeReader() writes a back video and a take into the temporary home, puts both on a
 * composition and returns a started reader with SBGridMergeCompositor as its compositor. The tests
 * then pull sample buffers in order and look at pixels inside and beside the cell. Colours are
 * compared by nearness, because encoding and decoding shift them a little.
 */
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
  // An empty list gives -1. On a tie the first colour wins, as only a strictly smaller distance
  // replaces it.
  int best = -1, bestDistance = INT_MAX;
  for (int i = 0; i < colours.size(); ++i) {
    const QColor& c = colours[i];
    // Adds up the differences per channel: (250, 5, 0) is 10 away from pure red and 510 away from
    // pure green.
    const int distance =
        std::abs(c.red() - shown.red()) + std::abs(c.green() - shown.green()) + std::abs(c.blue() - shown.blue());
    if (distance < bestDistance) best = i, bestDistance = distance;
  }
  return best;
}

}  // namespace

class SBGridMergeCompositorReadingTest : public testsupport::TemporaryHomeTest {
 protected:
  // A reader of `frameCount` frames of the merge of the take `take` into the cell that
  // `meta` places it in, over the composite so far, `back`, at the back's size.
  std::unique_ptr<VideoCompositionReader> mergeReader(const testsupport::VideoSpec& back,
                                                      const testsupport::VideoSpec& take,
                                                      const SBRecordingMetadata::CapturedFrameMeta& meta,
                                                      int frameCount) {
    const QString backPath = home.path() + QStringLiteral("/back.mov");
    // The size is part of the name, so takes of different sizes within one test get files of their
    // own.
    const QString takePath =
        home.path() + QStringLiteral("/take-%1x%2.mov").arg(take.size.width()).arg(take.size.height());
    testsupport::writeVideoFile(backPath, back);
    testsupport::writeVideoFile(takePath, take);
    platform::foundation::Error error;
    const auto backAsset = Asset::open(backPath, &error);
    const auto takeAsset = Asset::open(takePath, &error);
    // A failure to open or insert comes back as a null reader, which callers must assert on before
    // reading.
    if (!backAsset || !takeAsset) return nullptr;
    auto composition = Composition::withAsset(*backAsset);
    // Thirty frames a second, so 8 frames make a span of 8/30 s. The same span bounds the take,
    // the instruction and the reader.
    const MediaTimeRange span{MediaTime::zero(), MediaTime(frameCount, 30)};
    const auto takeTrack = composition->addMutableTrack(MediaType::Video);
    if (!takeTrack->insertTimeRange(span, *takeAsset, takeAsset->tracksWithMediaType(MediaType::Video).front(),
                                    MediaTime::zero(), &error)) {
      return nullptr;
    }
    // The composition hands out the track IDs, so the instruction has to ask for them instead of
    // using fixed numbers.
    const int backTrack = composition->tracksWithMediaType(MediaType::Video).front()->trackID();
    auto instruction = std::make_shared<SBGridMergeCompositionInstruction>();
    instruction->setTimeRange(span);
    instruction->setSourceTracks({backTrack, takeTrack->trackID()});
    instruction->setBackTrackID(backTrack);
    instruction->setGridTrackID(takeTrack->trackID());
    // The back video counts as lasting for the whole span, so no filler track is needed behind the
    // take.
    instruction->setBackTrackDuration(span.duration);
    instruction->setGridRect(meta.recordingFrame);
    instruction->setCapturedFrameMeta(meta.toDictionary());
    auto videoComposition = std::make_shared<VideoComposition>();
    videoComposition->renderSize = back.size;
    videoComposition->instructions = {instruction};
    videoComposition->customVideoCompositor = [] { return std::make_shared<SBGridMergeCompositor>(); };
    auto reader = VideoCompositionReader::create(composition, videoComposition, span, &error);
    if (reader) reader->startReading();
    return reader;
  }
};

TEST_F(SBGridMergeCompositorReadingTest, EachDecodedTakeFrameLandsInItsCellInStep) {
  // The composite so far and a camera take, each changing colour every frame.
  constexpr int frameCount = 8;
  // The first 8 colours go to the back video and the last 8 to the take, so a single index tells
  // both the source and the frame. In frame 3 the cell must show colour 11 and the rest colour 3;
  // a take running one frame late would show colour 10.
  const QList<QColor> colours = testsupport::distinctColours(2 * frameCount);
  // The bottom-right cell of a 2 by 2 grid.
  SBRecordingMetadata::CapturedFrameMeta meta;
  meta.orientation = 4;
  meta.recordingFrame = QRectF(160, 0, 160, 120);
  meta.width = 320;
  const auto reader = mergeReader({.size = {320, 240}, .frameColours = colours.mid(0, frameCount)},
                                  {.size = {64, 48}, .frameColours = colours.mid(frameCount)}, meta, frameCount);
  ASSERT_TRUE(reader);
  int frame = 0;
  while (const auto sample = reader->copyNextSampleBuffer()) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(sample->presentationTime, MediaTime(frame, 30));
    const QImage picture = platform::image::ImageContext::imageWithPixelBuffer(*sample->pixelBuffer).renderedBitmap();
    // The take's own white marker covers its top-left quarter: look below and right of it.
    EXPECT_EQ(nearestColour(picture.pixelColor(280, 220), colours), frameCount + frame) << "the take, in step";
    // Near the top of the cell but in its right half, so still clear of the marker.
    EXPECT_EQ(nearestColour(picture.pixelColor(300, 130), colours), frameCount + frame);
    EXPECT_EQ(nearestColour(picture.pixelColor(60, 200), colours), frame) << "the back video beside the cell";
    EXPECT_EQ(nearestColour(picture.pixelColor(280, 100), colours), frame);
    ++frame;
  }
  // The loop ends on a null sample after a failure as well as at the end, so the status tells the
  // two apart and the count shows that no frame was dropped.
  EXPECT_EQ(reader->status(), VideoCompositionReader::Status::Completed) << reader->error().description().toStdString();
  EXPECT_EQ(frame, frameCount);
}

// A take recorded larger than its cell lands as the same take recorded small: the same
// colours with its marker in the same corner, upright or turned a quarter.
TEST_F(SBGridMergeCompositorReadingTest, ALargeTakeLandsAsTheSameTakeRecordedSmall) {
  const testsupport::VideoSpec back{.size = {320, 240}, .frameColours = {Qt::darkGray}};
  for (const int orientation : {4, 1}) {
    SCOPED_TRACE(orientation);
    SBRecordingMetadata::CapturedFrameMeta meta;
    meta.orientation = orientation;
    meta.transform = QTransform().rotate(orientation == 4 ? 0 : 90);
    meta.recordingFrame = QRectF(160, 0, 160, 120);
    meta.width = 320;
    QImage pictures[2];
    // The upright cell is 160 by 120, so the 64 by 48 take is enlarged 2.5 times and the 640 by
    // 480 one reduced 4 times.
    for (const int scale : {1, 10}) {
      const auto reader = mergeReader(back, {.size = QSize(64, 48) * scale, .frameColours = {Qt::blue}}, meta, 1);
      ASSERT_TRUE(reader);
      const auto sample = reader->copyNextSampleBuffer();
      ASSERT_TRUE(sample);
      pictures[scale > 1] = platform::image::ImageContext::imageWithPixelBuffer(*sample->pixelBuffer).renderedBitmap();
    }
    // The cell, 4 pixels apart; only the marker's edges may differ.
    int samples = 0, differing = 0;
    // 30 rows of 40 points make 1200 samples, of which a twentieth, 60, may differ. A marker in
    // another corner or a turned picture would change far more.
    for (int y = 122; y < 240; y += 4) {
      for (int x = 162; x < 320; x += 4, ++samples) {
        differing += !testsupport::closeTo(pictures[0].pixelColor(x, y), pictures[1].pixelColor(x, y), 40);
      }
    }
    EXPECT_LE(differing, samples / 20) << "of " << samples;
    EXPECT_TRUE(testsupport::closeTo(pictures[1].pixelColor(60, 200), Qt::darkGray, 12)) << "the back beside it";
  }
}
