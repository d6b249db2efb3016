/*
 * Runs a VideoCompositionReader over compositions built from a short clip whose frames each have
 * their own colour, so a decoded picture can be traced back to its source frame. The fixture
 * writes the clip, a test lays parts of it out on tracks, and the reader sends one request per
 * output frame to a RecordingCompositor. That compositor logs the request under its mutex before
 * answering it, by default with a buffer from the render context. Tests set its answer before
 * reading starts and compare the log with the expected frames once reading has ended.
 */
#include "platform/media/AsynchronousVideoCompositionRequest.h"
#include "platform/media/Composition.h"
#include "platform/media/MediaError.h"
#include "platform/media/VideoCompositing.h"
#include "platform/media/VideoCompositionReader.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

#include <QFile>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace platform::media;

namespace {

// One colour per source frame; a colour's position in this list is the frame index that the tests
// expect.
const QList<QColor> videoCompositionReaderColours = testsupport::distinctColours(30);

MediaTime videoCompositionReaderFrames(int count) { return MediaTime(count, 30); }
// The second argument is a length, not an end: (10, 5) covers frames 10 to 14.
MediaTimeRange videoCompositionReaderFrameRange(int start, int count) {
  return {videoCompositionReaderFrames(start), videoCompositionReaderFrames(count)};
}

// Which source frame a decoded picture of any size is, by its colour away from the corner marker; -1 for none.
int frameIndexOf(const std::shared_ptr<PixelBuffer>& frame) {
  if (!frame) return -1;
  PixelBuffer::ScopedLock lock(*frame, PixelBuffer::LockMode::ReadOnly);
  // Three quarters across and down, pixel (24, 24) of a 32 by 32 picture; taken from the frame's
  // own size, so it also works for sources that arrive scaled.
  const int x = frame->width() * 3 / 4, y = frame->height() * 3 / 4;
  QColor colour;
  if (frame->pixelFormat() == PixelFormat::BGRA32) {
    // BGRA32 stores blue first, so red is byte 2 and blue is byte 0.
    const uint8_t* pixel = frame->constBaseAddress() + y * frame->bytesPerRow() + x * 4;
    colour = QColor(pixel[2], pixel[1], pixel[0]);
  } else {
    // Video-range BT.709 back to RGB.
    const double luma = (frame->constBaseAddress(0)[y * frame->bytesPerRow(0) + x] - 16) * 255.0 / 219;
    // The chroma plane has half the rows and half the columns, with Cb and Cr side by side.
    // Halving x and doubling it again lands on the Cb byte of the pair: x = 25 gives offset 24,
    // with Cr at 25.
    const uint8_t* chroma = frame->constBaseAddress(1) + y / 2 * frame->bytesPerRow(1) + x / 2 * 2;
    const double cb = (chroma[0] - 128) * 255.0 / 224, cr = (chroma[1] - 128) * 255.0 / 224;
    // Coded values can convert to slightly less than 0 or more than 255, which QColor does not
    // accept.
    const auto clamp = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
    colour = QColor(clamp(luma + 1.5748 * cr), clamp(luma - 0.1873 * cb - 0.4681 * cr), clamp(luma + 1.8556 * cb));
  }
  // The first colour within the tolerance wins, so the palette's colours must stay further apart
  // than that for the index to be certain.
  for (int i = 0; i < videoCompositionReaderColours.size(); ++i) {
    if (testsupport::closeTo(colour, videoCompositionReaderColours[i], 10)) return i;
  }
  return -2;  // a colour of no frame
}

class Instruction final : public VideoCompositionInstruction {
 public:
  // Leaving out drawnSize gives an invalid QSize, which sourceFrameSize passes on as having no
  // particular size to ask for.
  Instruction(MediaTimeRange range, std::vector<int> tracks, QSize drawnSize = {})
      : range_(range), tracks_(std::move(tracks)), drawnSize_(drawnSize) {}
  MediaTimeRange timeRange() const override { return range_; }
  std::vector<int> requiredSourceTrackIDs() const override { return tracks_; }
  // What RecordingCompositor answers for the size it draws the sources at.
  QSize drawnSize() const { return drawnSize_; }

 private:
  MediaTimeRange range_;
  std::vector<int> tracks_;
  QSize drawnSize_;
};

// Notes what each request brings and answers as `answer` says: by default with
// an output buffer of the context that holds the first source frame's index in its first byte.
class RecordingCompositor : public VideoCompositing {
 public:
  // The instruction is kept as a bare pointer because it is only compared for identity; the test's
  // own shared pointers keep it alive.
  struct Seen {
    MediaTime time;
    const VideoCompositionInstruction* instruction;
    std::vector<int> sourceFrames;  // per required track, in order
    int poolBuffers;
  };

  explicit RecordingCompositor(PixelFormat format = PixelFormat::BGRA32) : format_(format) {}

  PixelBufferAttributes sourcePixelBufferAttributes() const override { return {format_}; }
  SourceFrameSize sourceFrameSize(const VideoCompositionInstruction& instruction, int, QSize storedSize,
                                  QSize renderSize) const override {
    // The method is const but still logs its arguments, hence the mutable list and mutex.
    std::lock_guard lock(mutex);
    sizesAsked.emplace_back(storedSize, renderSize);
    // An instruction of another class yields a null pointer here and is answered with an invalid
    // size.
    const auto* ours = dynamic_cast<const Instruction*>(&instruction);
    return {ours ? ours->drawnSize() : QSize()};
  }
  PixelBufferAttributes requiredPixelBufferAttributesForRenderContext() const override { return {format_}; }
  void renderContextChanged(std::shared_ptr<VideoCompositionRenderContext> context) override {
    contexts.push_back(std::move(context));
  }
  void startVideoCompositionRequest(std::shared_ptr<AsynchronousVideoCompositionRequest> request) override {
    // The pool is counted before this request asks for its output buffer, so poolBuffers reflects
    // what earlier requests left behind.
    Seen seen{request->compositionTime(),
              request->videoCompositionInstruction().get(),
              {},
              request->renderContext().pixelBufferPool()->bufferCount()};
    // Goes by sourceTrackIDs, so a track without a picture at this time still takes its place in
    // the list as -1 and later entries don't shift.
    for (int track : request->sourceTrackIDs())
      seen.sourceFrames.push_back(frameIndexOf(request->sourceFrameByTrackID(track)));
    {
      std::lock_guard lock(mutex);
      requests.push_back(seen);
    }
    // The request is logged before the answer runs, so an answer can tell from requests.size()
    // which request it is handling. It is called outside the lock, which lets it take locks of its
    // own.
    if (answer) {
      answer(request);
      return;
    }
    auto output = request->renderContext().newPixelBuffer();
    request->finishWithComposedVideoFrame(std::move(output));
  }
  void cancelAllPendingVideoCompositionRequests() override {
    if (cancel) cancel();
  }

  PixelFormat format_;
  // When set, it takes over finishing the request entirely. Returning without finishing or keeping
  // the pointer drops the request, which one of the failure cases relies on.
  std::function<void(std::shared_ptr<AsynchronousVideoCompositionRequest>)> answer;
  std::function<void()> cancel;
  // Weak: the context holds the composition, whose factory holds this compositor.
  std::vector<std::weak_ptr<VideoCompositionRenderContext>> contexts;
  // Guards requests and sizesAsked while the reader is running; the tests read both without it
  // after reading has stopped.
  mutable std::mutex mutex;
  std::vector<Seen> requests;
  mutable std::vector<std::pair<QSize, QSize>> sizesAsked;  // stored, render
};

class VideoCompositionReaderTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    path = home.path() + QStringLiteral("/take.mov");
    // Key frames come every ten frames, so reaching frame 15, for example, means decoding on from
    // an earlier one; seeks and repeated frames are thereby put to the test.
    testsupport::writeVideoFile(
        path, {.size = {32, 32}, .frameColours = videoCompositionReaderColours, .keyFrameInterval = 10});
    platform::foundation::Error error;
    asset = Asset::open(path, &error);
    ASSERT_TRUE(asset) << error.description().toStdString();
    video = asset->tracksWithMediaType(MediaType::Video).front();
  }

  std::shared_ptr<VideoComposition> videoComposition(
      std::shared_ptr<RecordingCompositor> compositor,
      std::vector<std::shared_ptr<VideoCompositionInstruction>> instructions) {
    auto composition = std::make_shared<VideoComposition>();
    composition->renderSize = {32, 32};
    composition->instructions = std::move(instructions);
    // The factory hands out the same compositor at each call, so the test can look into the very
    // object that the reader used.
    composition->customVideoCompositor = [compositor] { return compositor; };
    return composition;
  }

  // Keeps the samples until it returns, so their buffers can't be reused meanwhile; the recycling
  // test therefore has its own loop. A null sample ends the loop at completion and failure alike,
  // so callers check status() to tell them apart.
  std::vector<VideoSample> readAll(VideoCompositionReader& reader) {
    std::vector<VideoSample> samples;
    reader.startReading();
    while (auto sample = reader.copyNextSampleBuffer()) samples.push_back(std::move(*sample));
    return samples;
  }

  QString path;
  std::shared_ptr<Asset> asset;
  AssetTrack video;
};

TEST_F(VideoCompositionReaderTest, EachRequestCarriesItsInstructionAndEveryTracksFrameAtItsTime) {
  // The first track shows source frames 0 to 9, nothing for five frames, then source frames 0 to 4
  // again. The second shows source frames 20 to 24 and ends at output frame 10, so the second
  // instruction names a track that has nothing left to show.
  auto composition = std::make_shared<Composition>();
  const auto take = composition->addMutableTrack(MediaType::Video);
  take->insertTimeRange(videoCompositionReaderFrameRange(0, 10), *asset, video, videoCompositionReaderFrames(0),
                        nullptr);
  take->insertEmptyTimeRange(videoCompositionReaderFrameRange(10, 5));
  take->insertTimeRange(videoCompositionReaderFrameRange(0, 5), *asset, video, videoCompositionReaderFrames(15),
                        nullptr);  // back to the start: a seek back
  const auto slow = composition->addMutableTrack(MediaType::Video);
  slow->insertTimeRange(videoCompositionReaderFrameRange(20, 5), *asset, video, videoCompositionReaderFrames(0),
                        nullptr);
  // Five frames stretched over ten, so each one is shown twice.
  slow->scaleTimeRange(videoCompositionReaderFrameRange(0, 5), videoCompositionReaderFrames(10));

  const auto first = std::make_shared<Instruction>(videoCompositionReaderFrameRange(0, 10),
                                                   std::vector{take->trackID(), slow->trackID()});
  const auto second = std::make_shared<Instruction>(videoCompositionReaderFrameRange(10, 10),
                                                    std::vector{take->trackID(), slow->trackID()});
  const auto compositor = std::make_shared<RecordingCompositor>();
  platform::foundation::Error error;
  // An endless range stops at the end of the composition, here after 20 frames.
  auto reader = VideoCompositionReader::create(composition, videoComposition(compositor, {first, second}),
                                               {MediaTime::zero(), MediaTime::positiveInfinity()}, &error);
  ASSERT_TRUE(reader) << error.description().toStdString();
  const auto samples = readAll(*reader);

  EXPECT_EQ(reader->status(), VideoCompositionReader::Status::Completed);
  ASSERT_EQ(samples.size(), 20u);
  ASSERT_EQ(compositor->requests.size(), 20u);
  ASSERT_EQ(compositor->contexts.size(), 1u) << "the context comes before the first request";
  for (int k = 0; k < 20; ++k) {
    const auto& seen = compositor->requests[k];
    EXPECT_EQ(samples[k].presentationTime, videoCompositionReaderFrames(k)) << k;
    EXPECT_EQ(seen.time, videoCompositionReaderFrames(k)) << k;
    EXPECT_EQ(seen.instruction, k < 10 ? first.get() : second.get()) << k;
    // Frame 7 expects source frames 7 and 23, frame 12 expects none from either track, and frame
    // 17 expects 2 from the first track only.
    const int expectedTake = k < 10 ? k : k < 15 ? -1 : k - 15;
    const int expectedSlow = k < 10 ? 20 + k / 2 : -1;
    EXPECT_EQ(seen.sourceFrames, (std::vector{expectedTake, expectedSlow})) << "frame " << k;
  }
}

// Reading ahead, one frame is composed while the caller holds the one before and one
// waits between them; without, the frame the caller let go is the one composed next.
TEST_F(VideoCompositionReaderTest, FramesComeInTheCompositorsFormatAndOutputBuffersAreRecycled) {
  auto composition = std::make_shared<Composition>();
  const auto track = composition->addMutableTrack(MediaType::Video);
  // The 30-frame clip four times over, 120 frames in all, so that a pool growing with length would
  // show; each new pass also sends the source back to its start.
  for (int pass = 0; pass < 4; ++pass)
    track->insertTimeRange(videoCompositionReaderFrameRange(0, 30), *asset, video,
                           videoCompositionReaderFrames(pass * 30), nullptr);
  for (const auto& [readsAhead, buffersAtMost] : {std::pair{true, 3}, std::pair{false, 1}}) {
    SCOPED_TRACE(readsAhead ? "reading ahead" : "composing each frame when asked");
    const auto compositor = std::make_shared<RecordingCompositor>(PixelFormat::YCbCr420BiPlanarVideoRange);
    auto reader = VideoCompositionReader::create(
        composition,
        videoComposition(compositor, {std::make_shared<Instruction>(videoCompositionReaderFrameRange(0, 120),
                                                                    std::vector{track->trackID()})}),
        {MediaTime::zero(), MediaTime::positiveInfinity()}, nullptr);
    ASSERT_TRUE(reader);
    reader->setReadsAhead(readsAhead);
    // Each frame is held a moment, as an encoder would, and let go.
    reader->startReading();
    int count = 0;
    // The sample is destroyed at the end of each pass, before the next one is asked for. Keeping
    // it longer would hold a second buffer and break the limit of one.
    while (auto sample = reader->copyNextSampleBuffer()) {
      EXPECT_EQ(sample->pixelBuffer->pixelFormat(), PixelFormat::YCbCr420BiPlanarVideoRange);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++count;
    }
    ASSERT_EQ(count, 120);
    EXPECT_EQ(reader->status(), VideoCompositionReader::Status::Completed);
    int mostBuffers = 0;
    for (int k = 0; k < 120; ++k) {
      // The source repeats every 30 frames: output frame 95 must show source frame 5.
      EXPECT_EQ(compositor->requests[k].sourceFrames.front(), k % 30) << "NV12 frame " << k;
      mostBuffers = std::max(mostBuffers, compositor->requests[k].poolBuffers);
    }
    EXPECT_LE(mostBuffers, buffersAtMost) << "memory must not grow with the length";
  }
}

// Each span's frames come at the size the compositor draws them at under its
// instruction, never larger than stored, and still the right frames: a track at half
// speed shows one source frame on both sides of a change of size, so the frame already
// handed over is decoded again.
TEST_F(VideoCompositionReaderTest, SourcesComeAtTheSizeTheCompositorDrawsThem) {
  auto composition = std::make_shared<Composition>();
  const auto slow = composition->addMutableTrack(MediaType::Video);
  slow->insertTimeRange(videoCompositionReaderFrameRange(0, 8), *asset, video, videoCompositionReaderFrames(0),
                        nullptr);
  slow->scaleTimeRange(videoCompositionReaderFrameRange(0, 8), videoCompositionReaderFrames(16));
  const std::vector tracks{slow->trackID()};
  // The spans start at output frames 0, 3, 7 and 11. At half speed, frames 2 and 3 both show
  // source frame 1, 6 and 7 show 3, and 10 and 11 show 5, so each change of size falls in the
  // middle of a source frame.
  const struct {
    int frames;
    QSize drawn, expected;
  } spans[] = {{3, {16, 8}, {16, 8}},    // drawn squeezed: each side on its own
               {4, {64, 64}, {32, 32}},  // drawn larger than stored
               {4, {}, {32, 32}},        // no one size
               {5, {8, 8}, {8, 8}}};
  std::vector<std::shared_ptr<VideoCompositionInstruction>> instructions;
  std::vector<QSize> expectedSizes;
  for (const auto& span : spans) {
    // The number of sizes collected so far is also the frame at which this span starts, so the
    // spans follow each other without a gap.
    instructions.push_back(std::make_shared<Instruction>(
        videoCompositionReaderFrameRange(int(expectedSizes.size()), span.frames), tracks, span.drawn));
    expectedSizes.insert(expectedSizes.end(), span.frames, span.expected);
  }
  const auto compositor = std::make_shared<RecordingCompositor>(PixelFormat::YCbCr420BiPlanarVideoRange);
  std::vector<QSize> sizes;
  compositor->answer = [&](std::shared_ptr<AsynchronousVideoCompositionRequest> request) {
    sizes.push_back(request->sourceFrameByTrackID(tracks.front())->size());
    request->finishWithComposedVideoFrame(request->renderContext().newPixelBuffer());
  };
  auto output = videoComposition(compositor, instructions);
  // Differs from the stored 32 by 32, so that mixing up the stored and render sizes in
  // sourceFrameSize would be noticed below.
  output->renderSize = {24, 24};
  auto reader =
      VideoCompositionReader::create(composition, output, {MediaTime::zero(), MediaTime::positiveInfinity()}, nullptr);
  ASSERT_TRUE(reader);
  ASSERT_EQ(readAll(*reader).size(), 16u);
  EXPECT_EQ(sizes, expectedSizes);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(compositor->requests[k].sourceFrames.front(), k / 2) << "frame " << k;
  ASSERT_FALSE(compositor->sizesAsked.empty());
  for (const auto& [stored, render] : compositor->sizesAsked) {
    EXPECT_EQ(stored, QSize(32, 32));
    EXPECT_EQ(render, QSize(24, 24));
  }
}

TEST_F(VideoCompositionReaderTest, AFailureAnywhereEndsTheReadingWithItsError) {
  // A code and domain of the test's own, which must come out of the reader unchanged.
  const platform::foundation::Error compositorError{QStringLiteral("test"), 42, {}};
  const struct {
    const char* name;
    std::function<void(RecordingCompositor&)> arrange;
    MediaTimeRange instructionRange;
    bool deleteSource;
    int expectedCode;
    QString expectedDomain;
  } cases[] = {
      {"the compositor fails the third frame",
       [&](RecordingCompositor& c) {
         c.answer = [&c, compositorError](std::shared_ptr<AsynchronousVideoCompositionRequest> request) {
           // The current request is already in the list, so a size of 3 means the third one; the
           // two before it are answered normally.
           if (c.requests.size() == 3) return request->finishWithError(compositorError);
           request->finishWithComposedVideoFrame(request->renderContext().newPixelBuffer());
         };
       },
       videoCompositionReaderFrameRange(0, 10), false, 42, QStringLiteral("test")},
      {"the compositor drops a request", [](RecordingCompositor& c) { c.answer = [](auto) {}; },
       videoCompositionReaderFrameRange(0, 10), false, static_cast<int>(MediaErrorCode::CompositionFailed),
       mediaErrorDomain},
      {"no instruction covers a frame", [](RecordingCompositor&) {}, videoCompositionReaderFrameRange(0, 5), false,
       static_cast<int>(MediaErrorCode::CompositionFailed), mediaErrorDomain},
      {"the source file has gone", [](RecordingCompositor&) {}, videoCompositionReaderFrameRange(0, 10), true,
       static_cast<int>(MediaErrorCode::FileNotFound), mediaErrorDomain},
  };
  for (const auto& c : cases) {
    // Each case works on a copy, since one of them deletes its source and the fixture's file has
    // to survive.
    const QString copy = home.path() + QStringLiteral("/copy.mov");
    // QFile::copy refuses to overwrite, so the copy from the case before has to go first.
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(path, copy));
    platform::foundation::Error error;
    const auto source = Asset::open(copy, &error);
    auto composition = std::make_shared<Composition>();
    const auto track = composition->addMutableTrack(MediaType::Video);
    track->insertTimeRange(videoCompositionReaderFrameRange(0, 10), *source, video, videoCompositionReaderFrames(0),
                           nullptr);
    // Deleted only after the asset was opened and the track filled, so the loss can't be noticed
    // while the composition is being built.
    if (c.deleteSource) QFile::remove(copy);
    const auto compositor = std::make_shared<RecordingCompositor>();
    c.arrange(*compositor);
    auto reader = VideoCompositionReader::create(
        composition,
        videoComposition(compositor,
                         {std::make_shared<Instruction>(c.instructionRange, std::vector{track->trackID()})}),
        {MediaTime::zero(), MediaTime::positiveInfinity()}, nullptr);
    const auto samples = readAll(*reader);
    // The composition is ten frames long, so fewer samples show that reading stopped early; frames
    // composed before the failure may still be delivered.
    EXPECT_LT(samples.size(), 10u) << c.name;
    EXPECT_EQ(reader->status(), VideoCompositionReader::Status::Failed) << c.name;
    EXPECT_EQ(reader->error().code, c.expectedCode) << c.name << ": " << reader->error().description().toStdString();
    EXPECT_EQ(reader->error().domain, c.expectedDomain) << c.name;
  }
}

TEST_F(VideoCompositionReaderTest, CancellingFinishesThePendingRequestsAndStops) {
  auto composition = Composition::withAsset(*asset);
  const auto compositor = std::make_shared<RecordingCompositor>();
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::shared_ptr<AsynchronousVideoCompositionRequest>> pending;
  // Keeps the request without finishing it, so the reader is left waiting on its first frame when
  // the cancel comes.
  compositor->answer = [&](std::shared_ptr<AsynchronousVideoCompositionRequest> request) {
    std::lock_guard lock(mutex);
    pending.push_back(std::move(request));
    arrived.notify_all();
  };
  auto reader = VideoCompositionReader::create(
      composition,
      videoComposition(compositor, {std::make_shared<Instruction>(videoCompositionReaderFrameRange(0, 30),
                                                                  std::vector{video.trackId})}),
      {MediaTime::zero(), MediaTime::positiveInfinity()}, nullptr);
  reader->startReading();
  {
    std::unique_lock lock(mutex);
    // The predicate also covers a request that arrived before the wait began, and the time limit
    // turns a reader that sends nothing into a failure instead of a hang.
    ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(10), [&] { return !pending.empty(); }));
  }
  // The compositor's own answer to a cancel: what it holds finishes as cancelled.
  compositor->cancel = [&] {
    // The same mutex that the wait above held. That lock's block has to end before cancelReading,
    // or a cancel arriving on this thread would block on it.
    std::lock_guard lock(mutex);
    for (const auto& request : pending) request->finishCancelledRequest();
  };
  reader->cancelReading();
  EXPECT_FALSE(reader->copyNextSampleBuffer());
  EXPECT_EQ(reader->status(), VideoCompositionReader::Status::Cancelled);
  EXPECT_EQ(compositor->requests.size(), 1u) << "nothing is composed after the cancel";
}

}  // namespace
