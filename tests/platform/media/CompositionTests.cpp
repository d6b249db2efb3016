/*
 * Places ranges of a short generated video on composition tracks and checks what a track then
 * shows, how long it lasts and which inserts it refuses. The fixture writes a thirty-frame file,
 * opens it and keeps its video track as the source for the tests. The timeline test reads a track
 * back as a list of source frame numbers, so a wrong split, gap or scale shows up as a wrong
 * number. The other tests cover pieces whose times miss the frame grid, track ids and
 * descriptions, and a composition made straight from a file.
 */
#include "platform/media/Composition.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

using namespace platform::media;

namespace {

MediaTime frames(int count) { return MediaTime(count, 30); }
// The second argument is a length, not an end: frameRange(4, 3) covers frames 4, 5 and 6.
MediaTimeRange frameRange(int start, int count) { return {frames(start), frames(count)}; }

class CompositionTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    path = home.path() + QStringLiteral("/take.mov");
    testsupport::writeVideoFile(path, {.size = {32, 32}, .frameColours = testsupport::distinctColours(30)});
    platform::foundation::Error error;
    asset = Asset::open(path, &error);
    // A fatal failure here keeps gtest from running the test body, so the tests can use `asset`
    // and `video` unchecked.
    ASSERT_TRUE(asset) << error.description().toStdString();
    video = asset->tracksWithMediaType(MediaType::Video).front();
  }

  QString path;
  std::shared_ptr<Asset> asset;
  AssetTrack video;
};

// Where each composition frame comes from: the source frame, or -1 where the track shows nothing.
std::vector<int> sourceFrames(const CompositionTrack& track) {
  std::vector<int> shown;
  for (int frame = 0; frames(frame) < track.duration(); ++frame) {
    const CompositionTrackSegment* segment = track.segmentForTrackTime(frames(frame));
    if (!segment || segment->isEmpty()) {
      shown.push_back(-1);
      continue;
    }
    // A slowed piece maps a composition frame to a point between two source frames, such as 0.5,
    // and floor picks the frame still showing there. The small addition keeps a product like
    // 4.9999999, meant as 5, from falling to 4.
    const double source = segment->sourceTimeForTargetTime(frames(frame)).seconds() * 30;
    shown.push_back(static_cast<int>(std::floor(source + 1e-6)));
  }
  return shown;
}

TEST_F(CompositionTest, InsertsEmptyRangesAndScalesPlaceSourceFramesOnTheTimeline) {
  const struct {
    const char* name;
    std::function<void(CompositionTrack&)> build;
    std::vector<int> expected;
  } cases[] = {
      {"an insert at zero",
       [&](CompositionTrack& t) { t.insertTimeRange(frameRange(4, 3), *asset, video, frames(0), nullptr); },
       {4, 5, 6}},
      {"an insert past the end leaves an empty gap",
       [&](CompositionTrack& t) { t.insertTimeRange(frameRange(0, 2), *asset, video, frames(2), nullptr); },
       {-1, -1, 0, 1}},
      {"an insert inside a segment splits it and moves its tail later",
       [&](CompositionTrack& t) {
         t.insertTimeRange(frameRange(10, 4), *asset, video, frames(0), nullptr);
         // The insert at frame 2 cuts 10 to 13 in two: 10 and 11 stay, 12 and 13 start at frame 4
         // instead of 2.
         t.insertTimeRange(frameRange(20, 2), *asset, video, frames(2), nullptr);
       },
       {10, 11, 20, 21, 12, 13}},
      {"an empty range moves what follows",
       [&](CompositionTrack& t) {
         t.insertTimeRange(frameRange(0, 3), *asset, video, frames(0), nullptr);
         // The gap opens inside the piece, so source frame 1 moves from composition frame 1 to 3
         // and nothing is lost.
         t.insertEmptyTimeRange(frameRange(1, 2));
       },
       {0, -1, -1, 1, 2}},
      {"a scaled range plays slower and moves what follows",
       [&](CompositionTrack& t) {
         t.insertTimeRange(frameRange(0, 2), *asset, video, frames(0), nullptr);
         t.insertTimeRange(frameRange(20, 2), *asset, video, frames(2), nullptr);
         // Two frames stretched over four advance half a source frame at a time: 0, 0.5, 1 and 1.5
         // show frames 0, 0, 1 and 1. The piece at frame 2 moves to 4.
         t.scaleTimeRange(frameRange(0, 2), frames(4));
       },
       {0, 0, 1, 1, 20, 21}},
      {"a squeezed range plays faster",
       [&](CompositionTrack& t) {
         t.insertTimeRange(frameRange(0, 6), *asset, video, frames(0), nullptr);
         // Six frames in the time of three advance two source frames at a time, which shows 0, 2
         // and 4.
         t.scaleTimeRange(frameRange(0, 6), frames(3));
       },
       {0, 2, 4}},
  };
  for (const auto& c : cases) {
    // A new composition for each case keeps the pieces of one from moving those of the next.
    Composition composition;
    const auto track = composition.addMutableTrack(MediaType::Video);
    c.build(*track);
    EXPECT_EQ(sourceFrames(*track), c.expected) << c.name;
    EXPECT_EQ(composition.duration(), frames(static_cast<int>(c.expected.size()))) << c.name;
  }
}

// Pieces whose times have no common timescale that fits 32 bits (nanoseconds, the frame
// grid, a file's 1/19200) are added in nanoseconds and round a fraction of one off: a
// take ending off the grid, a piece from the next frame on, and one from a key frame right
// after it. The track still ends where the last piece does, with no empty piece after it.
TEST_F(CompositionTest, PiecesWhoseTimesRoundInNanosecondsEndWhereTheLastOneEnds) {
  // These are about 6.83467 s, 6.86667 s and 7.97833 s. The smallest timescale that holds all
  // three exactly is 3,000,000,000, above the 2,147,483,647 of a signed 32-bit number.
  const MediaTime takeEnd(6'834'670'000, 1'000'000'000), nextFrame(206, 30), keyFrame(153'184, 19'200);
  Composition composition;
  const auto track = composition.addMutableTrack(MediaType::Video);
  // The source file lasts one second, yet this range is expected to be accepted: the insert does
  // not hold a range to the length of its source.
  ASSERT_TRUE(track->insertTimeRange({MediaTime::zero(), takeEnd}, *asset, video, MediaTime::zero(), nullptr));
  // The length is 21344/19200, or 1.111666... s, which no whole number of nanoseconds gives. Its
  // end can therefore miss `keyFrame`, where the next piece goes, by a fraction of one.
  ASSERT_TRUE(track->insertTimeRange({MediaTime::zero(), keyFrame - nextFrame}, *asset, video, nextFrame, nullptr));
  const MediaTime keptLength(1'488'645'694, 1'000'000'000);
  ASSERT_TRUE(track->insertTimeRange({keyFrame, keptLength}, *asset, video, keyFrame, nullptr));

  EXPECT_EQ(composition.duration(), keyFrame + keptLength) << composition.duration().seconds() << " s";
  std::vector<double> starts;
  for (const CompositionTrackSegment& segment : track->segments()) {
    // A rounding slip would leave a sliver of zero or negative length between two pieces.
    EXPECT_GT(segment.target.duration, MediaTime::zero()) << "at " << segment.target.start.seconds() << " s";
    starts.push_back(segment.target.start.seconds());
  }
  EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()));
  // The first two pieces start at source time zero, so a source start of `keyFrame` identifies the
  // third.
  EXPECT_EQ(track->segmentForTrackTime(keyFrame)->source.start, keyFrame) << "the last piece where it was put";
}

TEST_F(CompositionTest, ATrackTakesItsDescriptionFromTheFirstSourceAndRefusesOtherMedia) {
  Composition composition;
  const auto track = composition.addMutableTrack(MediaType::Video, 7);
  EXPECT_EQ(track->trackID(), 7);
  EXPECT_EQ(composition.addMutableTrack(MediaType::Audio, 7)->trackID(), 8) << "a taken id gives the next free one";
  ASSERT_TRUE(track->insertTimeRange(frameRange(0, 5), *asset, video, frames(0), nullptr));
  EXPECT_EQ(track->naturalSize(), QSizeF(32, 32));
  EXPECT_DOUBLE_EQ(track->nominalFrameRate(), 30);

  platform::foundation::Error error;
  // Track 8 is the audio track made above, so a video source has the wrong media type for it.
  EXPECT_FALSE(composition.trackWithTrackID(8)->insertTimeRange(frameRange(0, 5), *asset, video, frames(0), &error));
  EXPECT_FALSE(error.description().isEmpty());
  EXPECT_FALSE(track->insertTimeRange({frames(0), MediaTime::positiveInfinity()}, *asset, video, frames(0), &error))
      << "an endless range cannot be placed";
}

TEST_F(CompositionTest, AFileBecomesACompositionOfItsWholeTracks) {
  const auto composition = Composition::withAsset(*asset);
  ASSERT_EQ(composition->tracks().size(), 1u);
  // The track keeps the id it has in the file, so code that knows the file's ids can look it up in
  // the composition.
  EXPECT_EQ(composition->tracks().front()->trackID(), video.trackId);
  EXPECT_EQ(composition->duration(), frames(30));
  EXPECT_EQ(sourceFrames(*composition->tracks().front()).back(), 29);
}

}  // namespace
