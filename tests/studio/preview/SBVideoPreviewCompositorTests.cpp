/*
 * Feeds small synthetic frames to the preview compositors and checks both places a frame can go:
 * the result of the request, which the player shows, and the camera set on the instruction. Each
 * test builds an instruction, then a render context for it, and sends requests whose pictures
 * carry a corner marker and a known luma. The usual compositor must deliver to both, the one for
 * slow devices only to the player. The tests also fix when a frame counts as the last one and what
 * teardown may still let through.
 */
#include "studio/preview/SBVideoPreviewCompositionInstruction.h"
#include "studio/preview/SBVideoPreviewCompositor.h"
#include "studio/preview/SBVideoPreviewSlowDeviceCompositor.h"

#include "tests/studio/composition/CompositionRequests.h"
#include "tests/studio/preview/PreviewFrames.h"

#include <gtest/gtest.h>

using namespace platform::media;
using testsupport::RecordingCamera;
using testsupport::YuvSample;

namespace {

// The number itself does not matter, but the instruction and the frames in a request must name the
// same track, or the compositor finds no source.
constexpr int sourceTrack = 3;

std::shared_ptr<SBVideoPreviewCompositionInstruction> previewInstruction(std::shared_ptr<RecordingCamera> camera,
                                                                         double seconds = 10) {
  auto instruction = std::make_shared<SBVideoPreviewCompositionInstruction>();
  // The range's end is what the last-frame check measures against, so a test on that passes its
  // own length.
  instruction->setTimeRange({MediaTime::zero(), MediaTime::withSeconds(seconds, 1000000000)});
  instruction->setSourceTracks({sourceTrack});
  instruction->setCamera(std::move(camera));
  return instruction;
}

// A frame of one luma level with a bright top-left quarter, so that a turned picture shows.
std::shared_ptr<PixelBuffer> markedFrame(QSize size, int luma) {
  return testsupport::yuvFrame(size, [&](int x, int y) {
    // 235 differs from the luma levels the tests use for the rest of the picture, so one sample
    // tells marker from background.
    const bool marker = x < size.width() / 2 && y < size.height() / 2;
    return YuvSample{marker ? 235 : luma, 128, 128};
  });
}

// Composes three frames of `source`, each of its own luma, at 64 × 48 through
// `compositor`, and checks that each shows upright at the render size; answers
// the camera that was handed the frames.
std::shared_ptr<RecordingCamera> composeThreeFrames(SBVideoPreviewCompositor& compositor, QSize source) {
  auto camera = std::make_shared<RecordingCamera>();
  const auto instruction = previewInstruction(camera);
  const auto context = testsupport::renderContextFor(compositor, instruction, {64, 48});
  for (int i = 0; i < 3; ++i) {
    // Levels 40, 80 and 120: if the compositor repeated an earlier picture, the background of the
    // second or third frame would be wrong.
    const int luma = 40 + 40 * i;
    const auto frame = testsupport::startRequest(compositor, context, instruction, MediaTime(i, 30),
                                                 {{sourceTrack, markedFrame(source, luma)}})
                           .get()
                           .frame;
    EXPECT_TRUE(frame);
    if (!frame) continue;
    EXPECT_EQ(frame->size(), QSize(64, 48));
    // In a 64 × 48 picture the marker covers x below 32 and y below 24. These three points lie in
    // the top-left, bottom-right and top-right quarters, so a mirrored or turned picture puts the
    // marker or the background in the wrong place at one of them.
    EXPECT_EQ(testsupport::lumaAt(*frame, 8, 6), 235) << "the marker stays top left";
    EXPECT_EQ(testsupport::lumaAt(*frame, 56, 42), luma) << "frame " << i << " of " << source.width();
    EXPECT_EQ(testsupport::lumaAt(*frame, 56, 6), luma);
  }
  const auto formats = camera->formats();
  // The format is announced once, not for each frame, and with the render size even when the
  // source is smaller. This holds for the slow device's compositor as well, which announces a
  // format but sends no frames.
  EXPECT_EQ(formats.size(), 1u);
  for (const auto& format : formats) EXPECT_EQ(format.dimensions, QSize(64, 48));
  return camera;
}

}  // namespace

TEST(SBVideoPreviewCompositor, AFrameOfTheRenderSizePassesThroughToThePlayerAndTheCamera) {
  auto camera = std::make_shared<RecordingCamera>();
  auto compositor = std::make_shared<SBVideoPreviewCompositor>();
  const auto instruction = previewInstruction(camera);
  const auto context = testsupport::renderContextFor(*compositor, instruction, {64, 48});
  std::vector<std::shared_ptr<PixelBuffer>> sources;
  for (int i = 0; i < 3; ++i) {
    sources.push_back(markedFrame({64, 48}, 40 + 40 * i));
    const auto result =
        testsupport::startRequest(*compositor, context, instruction, MediaTime(i, 30), {{sourceTrack, sources[i]}})
            .get();
    // Compares the pointers, so an equal copy would fail: a frame that already fits must go
    // through as the same buffer.
    EXPECT_EQ(result.frame, sources[i]);  // not copied
  }
  ASSERT_EQ(camera->formats().size(), 1u);
  EXPECT_EQ(camera->formats()[0].dimensions, QSize(64, 48));
  const auto frames = camera->frames();
  ASSERT_EQ(frames.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(frames[i].buffer, sources[i]);
    // The camera gets the time of the request along with the buffer, so the recorded frames keep
    // the composition's timing.
    EXPECT_EQ(frames[i].time, MediaTime(i, 30));
  }
}

TEST(SBVideoPreviewCompositor, ASmallerVideoIsScaledUprightOnEveryFrameNotFrozen) {
  // With a 64 × 24 source only the height has to grow. Bars above and below it would fail too,
  // since the point (8, 6) would then read the bar and not the marker.
  for (const QSize source : {QSize(32, 24), QSize(64, 24)}) {  // smaller in both sides, and in one only
    const auto compositor = std::make_shared<SBVideoPreviewCompositor>();
    EXPECT_EQ(composeThreeFrames(*compositor, source)->frames().size(), 3u);
  }
}

TEST(SBVideoPreviewCompositor, TheLastRecordedFrameIsWithinOneHundredTwentiethOfTheEnd) {
  auto camera = std::make_shared<RecordingCamera>();
  auto compositor = std::make_shared<SBVideoPreviewCompositor>();
  const auto instruction = previewInstruction(camera, 1);
  const auto context = testsupport::renderContextFor(*compositor, instruction, {16, 16});
  struct Case {
    MediaTime time;
    bool last;
  };
  // The range ends at 1 s. 119/120 is exactly 1/120 before the end and still counts, so the limit
  // is inclusive; 59/60 is 2/120 before it and does not; the end itself does.
  for (const Case& c : {Case{MediaTime(119, 120), true}, Case{MediaTime(59, 60), false}, Case{MediaTime(1, 1), true}}) {
    // The decision rests on the request's time and the instruction's range alone, so the request
    // carries no source frames and its completion does nothing.
    testsupport::Request request(context, c.time, instruction, {}, [](testsupport::Request::Result) {});
    EXPECT_EQ(SBVideoPreviewCompositor::isLastRecordedFrame(request), c.last) << c.time.seconds();
  }
}

TEST(SBVideoPreviewCompositor, TeardownLetsQueuedFramesReachTheCameraThenDropsIt) {
  auto camera = std::make_shared<RecordingCamera>();
  auto compositor = std::make_shared<SBVideoPreviewCompositor>();
  const auto instruction = previewInstruction(camera);
  // An empty block is enough: it gives teardown something to clear, without which the check on
  // renderedFrameBlk() below would pass anyway.
  instruction->setRenderedFrameBlk([](auto, auto) {});
  const auto context = testsupport::renderContextFor(*compositor, instruction, {16, 16});
  auto queued = testsupport::startRequest(*compositor, context, instruction, MediaTime::zero(),
                                          {{sourceTrack, markedFrame({16, 16}, 80)}});
  // Called without waiting for the request just started, so the frame may still be under way when
  // the instruction lets go of the camera.
  instruction->teardown();
  EXPECT_TRUE(queued.get().frame);
  // An empty block run synchronously waits for the work queued before it, so the camera's frames
  // are counted only after the delivery had its turn.
  SBAppVideoCompositor::renderingQueue()->sync([] {});
  EXPECT_EQ(camera->frames().size(), 1u);
  // The test's own pointer keeps the camera alive, so its frames can still be counted after the
  // instruction has dropped it.
  EXPECT_FALSE(instruction->camera());
  EXPECT_FALSE(instruction->renderedFrameBlk());

  // Later frames still show, and nothing reaches the camera any more.
  EXPECT_TRUE(testsupport::startRequest(*compositor, context, instruction, MediaTime(1, 30),
                                        {{sourceTrack, markedFrame({16, 16}, 80)}})
                  .get()
                  .frame);
  EXPECT_EQ(camera->frames().size(), 1u);
}

TEST(SBVideoPreviewSlowDeviceCompositor, ShowsTheSamePicturesButHandsNoFrameToTheCamera) {
  // One size passes through and the other is scaled, so neither path may hand a frame to the
  // camera.
  for (const QSize source : {QSize(64, 48), QSize(32, 24)}) {  // the render size, and smaller
    const auto compositor = std::make_shared<SBVideoPreviewSlowDeviceCompositor>();
    EXPECT_TRUE(composeThreeFrames(*compositor, source)->frames().empty());
  }
}
