/*
 * Checks how composition requests are queued, cancelled, paused and tagged with colours, with
 * SBGridMergeCompositor doing the composing. A test builds an instruction, hands it to the
 * compositor through a render context, and starts requests whose futures bring back the outcome
 * and the frame. Rendering runs on one shared queue, so HeldQueue can block it and fix which
 * requests are still waiting when a cancel or a teardown arrives. The pixel at (10, 40) lies
 * inside the instruction's cell and tells which source was drawn there.
 */
#include "platform/ui/controllers/Application.h"
#include "studio/common/QXDevice.h"
#include "studio/composition/SBAppVideoCompositor.h"
#include "studio/composition/SBGridMergeCompositionInstruction.h"
#include "studio/composition/SBGridMergeCompositor.h"

#include "tests/studio/composition/CompositionRequests.h"
#include "tests/studio/composition/YuvFrames.h"

#include <gtest/gtest.h>

#include <chrono>
#include <latch>

using platform::media::MediaTime;
using platform::media::MediaTimeRange;
using testsupport::Request;
using testsupport::YuvSample;

namespace {

const QSize renderSize(64, 48);
const YuvSample grey{128, 128, 128};
const YuvSample take{81, 90, 240};

MediaTime seconds(double s) { return MediaTime::withSeconds(s, 1000000000); }

// The cell is 32 by 24 from the bottom-left corner, so in rows counted from the top it covers 48 -
// 24 = 24 to 47. The trim range is a start and a duration: 1 s plus 2 s puts its end at 3 s. A
// request at 2 s falls inside it and one at 5 s after it, and the 60 s of back video outlast both.
std::shared_ptr<SBGridMergeCompositionInstruction> instructionWithTrim() {
  auto instruction = std::make_shared<SBGridMergeCompositionInstruction>();
  instruction->setSourceTracks({1, 2, 3});
  instruction->setBackTrackID(1);
  instruction->setGridTrackID(2);
  instruction->setEmptyTrackID(3);
  instruction->setBackTrackDuration(seconds(60));
  instruction->setGridRect(QRectF(0, 0, 32, 24));
  instruction->setSelectedTrimTimeRange([] { return MediaTimeRange{seconds(1), seconds(2)}; });
  return instruction;
}

// Makes new buffers on each call, keyed by the track IDs of instructionWithTrim(), so a test can
// retag its frames without changing those of another request. Track 3 is the black filler.
testsupport::Frames appVideoCompositorFrames() {
  return {{1, testsupport::yuvFrame(renderSize, [](int, int) { return grey; })},
          {2, testsupport::yuvFrame(renderSize, [](int, int) { return take; })},
          {3, testsupport::yuvFrame(renderSize, [](int, int) {
             return YuvSample{16, 128, 128};
           })}};
}

// Holds the shared rendering queue until released, so that requests pile up behind it.
struct HeldQueue {
  // Must be counted down before the scope ends, or the destructor waits for ever behind the
  // blocked task.
  std::latch release{1};
  HeldQueue() {
    SBAppVideoCompositor::renderingQueue()->async([this] { release.wait(); });
  }
  // The queued task uses this object's latch, so an empty task is run behind it to make sure it
  // has finished before the latch is destroyed.
  ~HeldQueue() {
    SBAppVideoCompositor::renderingQueue()->sync([] {});
  }
};

}  // namespace

TEST(SBAppVideoCompositorTests, CancelsTheRequestsQueuedBeforeItAndComposesTheOnesAfter) {
  auto compositor = std::make_shared<SBGridMergeCompositor>();
  auto instruction = instructionWithTrim();
  const auto context = testsupport::renderContextFor(*compositor, instruction, renderSize);
  std::vector<std::future<Request::Result>> before, after;
  {
    // With the queue held, none of the three requests can finish before the cancel, so the result
    // doesn't depend on timing.
    HeldQueue held;
    for (int i = 0; i < 3; ++i)
      before.push_back(
          testsupport::startRequest(*compositor, context, instruction, seconds(2), appVideoCompositorFrames()));
    compositor->cancelAllPendingVideoCompositionRequests();
    for (int i = 0; i < 2; ++i)
      after.push_back(
          testsupport::startRequest(*compositor, context, instruction, seconds(2), appVideoCompositorFrames()));
    held.release.count_down();
  }
  // The futures are read only after the queue is released; a get() inside the held scope could
  // block before count_down() is reached.
  for (auto& result : before) EXPECT_EQ(result.get().outcome, Request::Outcome::Cancelled);
  for (auto& result : after) {
    const Request::Result composed = result.get();
    ASSERT_EQ(composed.outcome, Request::Outcome::Composed);
    EXPECT_EQ(testsupport::yuvAt(*composed.frame, 10, 40), take);
  }
}

TEST(SBAppVideoCompositorTests, TeardownLetsQueuedFramesKeepTheTrimRange) {
  auto compositor = std::make_shared<SBGridMergeCompositor>();
  auto instruction = instructionWithTrim();
  const auto context = testsupport::renderContextFor(*compositor, instruction, renderSize);
  std::future<Request::Result> queued, later;
  {
    HeldQueue held;
    queued = testsupport::startRequest(*compositor, context, instruction, seconds(5), appVideoCompositorFrames());
    // The trim range goes away between two requests at the same time of 5 s. The one already
    // queued must still use the range it was started with and end at 3 s, while the later one has
    // no range to end it.
    instruction->teardown();
    later = testsupport::startRequest(*compositor, context, instruction, seconds(5), appVideoCompositorFrames());
    held.release.count_down();
  }
  const auto trimmed = queued.get().frame;
  ASSERT_TRUE(trimmed);
  // Black has a luma of 16, which leaves 4 for rounding; the take's luma is 81.
  EXPECT_LE(testsupport::lumaAt(*trimmed, 10, 40), 20) << "after its trim range the cell is black";
  const auto untrimmed = later.get().frame;
  ASSERT_TRUE(untrimmed);
  EXPECT_EQ(testsupport::yuvAt(*untrimmed, 10, 40), take) << "without a trim range the take shows";
}

TEST(SBAppVideoCompositorTests, PausesOnlyForCompositionsThatAskForBackgrounding) {
  for (const bool background : {false, true}) {
    auto compositor = std::make_shared<SBGridMergeCompositor>();
    auto instruction = instructionWithTrim();
    instruction->setEnableBackgrounding(background);
    // The returned context isn't needed: passing the instruction through this call is what makes
    // the compositor take up its backgrounding flag.
    testsupport::renderContextFor(*compositor, instruction, renderSize);
    EXPECT_EQ(compositor->supportBackgrounding(), background);
  }
}

TEST(SBAppVideoCompositorTests, FileRendersWaitWhileTheApplicationIsInactiveAndPreviewsGoOn) {
  using platform::ui::Application;
  for (const bool file : {false, true}) {
    SCOPED_TRACE(file ? "file render" : "preview");
    auto compositor = std::make_shared<SBGridMergeCompositor>();
    auto instruction = instructionWithTrim();
    instruction->setEnableBackgrounding(file);
    const auto context = testsupport::renderContextFor(*compositor, instruction, renderSize);
    QXDevice::setIsBackgrounded(true);
    Application::shared().setApplicationState(Application::State::Background);
    auto result = testsupport::startRequest(*compositor, context, instruction, seconds(2), appVideoCompositorFrames());
    // The file render is expected to use up its whole 100 ms, while the 5 s for the preview is
    // only an upper limit, as wait_for() returns once the frame is ready.
    const auto waited = result.wait_for(std::chrono::milliseconds(file ? 100 : 5000));
    // Both settings are shared by the whole process. They are put back before get(), because a
    // paused file render would otherwise never deliver its result.
    QXDevice::setIsBackgrounded(false);
    Application::shared().setApplicationState(Application::State::Active);
    EXPECT_EQ(waited, file ? std::future_status::timeout : std::future_status::ready);
    EXPECT_EQ(result.get().outcome, Request::Outcome::Composed);
  }
}

TEST(SBAppVideoCompositorTests, TheFirstSourceFixesTheColourSpaceEveryComposedFrameIsTaggedWith) {
  const platform::media::ColorAttachments standardDefinition{"smpte170m", "smpte170m", "smpte170m"};
  const platform::media::ColorAttachments wideGamut{"bt2020", "smpte2084", "bt2020nc"};
  const auto framesIn = [](const platform::media::ColorAttachments& colours) {
    testsupport::Frames frames = appVideoCompositorFrames();
    for (auto& [track, frame] : frames) frame->setColorAttachments(colours);
    return frames;
  };
  auto compositor = std::make_shared<SBGridMergeCompositor>();
  auto instruction = instructionWithTrim();
  const auto context = testsupport::renderContextFor(*compositor, instruction, renderSize);
  // One compositor serves both passes. The second pass brings wide gamut frames and must still
  // come out tagged with the colours of the first.
  for (const auto& colours : {standardDefinition, wideGamut}) {
    const Request::Result composed =
        testsupport::startRequest(*compositor, context, instruction, seconds(2), framesIn(colours)).get();
    ASSERT_EQ(composed.outcome, Request::Outcome::Composed);
    EXPECT_EQ(composed.frame->colorAttachments(), standardDefinition) << "the first source's colours stay";
  }

  // A second compositor is needed here, since the first has already settled on its colour space.
  auto untagged = std::make_shared<SBGridMergeCompositor>();
  const auto frame = testsupport::compose(*untagged, instruction, renderSize, seconds(2), appVideoCompositorFrames());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->colorAttachments(), SBAppVideoCompositor::sRGBColorSpace()) << "a source without colours is sRGB";
}
