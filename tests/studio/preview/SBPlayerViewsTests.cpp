/*
 * Drives SBVideoPlayerView and SBPlayerView through loading, scrubbing, playing and drawing, with
 * items that are either a silent track built in memory or a small video written to a temporary
 * home. The fixture makes a null audio device the default output before each test and clears it
 * afterwards. One test steps that device by hand to move playback along; elsewhere the run loop is
 * spun until a completion or a player state arrives. Results are then read from completion logs,
 * from the recording delegate, or from the pixels of a rendered view.
 */
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/media/Asset.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Composition.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/ui/render/Renderer.h"
#include "studio/preview/SBPlayerView.h"
#include "studio/preview/SBPlayerViewLayer.h"
#include "studio/preview/SBVideoPlayerView.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/CompletionLog.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

#include <QPainter>

using namespace platform::media;

namespace {

// Counts or lists each callback in order of arrival, so a test can check that something happened
// exactly once, or not at all, as well as what was reported.
class RecordingDelegate final : public SBPlayerViewDelegate {
 public:
  int ready = 0, ends = 0;
  std::vector<double> rates, progress;
  void playerReady() override { ++ready; }
  void playerDidChangeRate(double rate) override { rates.push_back(rate); }
  void playerDidReachEnd() override { ++ends; }
  void playerDidChangeProgress(double seconds) override { progress.push_back(seconds); }
};

class PlayerViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test keeps its own handle on the device so that it can advance it; the default output is
    // built around the same object.
    device = std::make_shared<platform::audio::NullAudioDevice>();
    AudioOutput::setDefaultOutput(std::make_shared<platform::audio::DeviceAudioOutput>(device));
  }
  // The default output is static state shared between tests, so it must be cleared or the next
  // user would still play into this fixture's device.
  void TearDown() override { AudioOutput::setDefaultOutput(nullptr); }

  // An item of `seconds` that reads no file: one silent track.
  static std::shared_ptr<PlayerItem> silentItem(double seconds) {
    // The empty range gives the composition a length without any media behind it. With a timescale
    // of 1000, lengths are held in whole milliseconds.
    auto composition = std::make_shared<Composition>();
    composition->addMutableTrack(MediaType::Audio)
        ->insertEmptyTimeRange({MediaTime::zero(), MediaTime::withSeconds(seconds, 1000)});
    return PlayerItem::create(composition);
  }

  std::shared_ptr<PlayerItem> videoItem(const QString& name, QSize size, QColor colour) {
    testsupport::VideoSpec spec;
    spec.size = size;
    // All three frames have the same colour, so a pixel check does not depend on which frame is on
    // screen.
    spec.frameColours = {colour, colour, colour};
    const QString path = home.path() + "/" + name + ".mov";
    testsupport::writeVideoFile(path, spec);
    return PlayerItem::create(Composition::withAsset(*Asset::open(path, nullptr)));
  }

  testsupport::TemporaryHome home;
  std::shared_ptr<platform::audio::NullAudioDevice> device;
};

TEST_F(PlayerViewsTest, SynchroniseCompletionRunsOnceWhenReadyWithOrWithoutADelegate) {
  for (const bool withDelegate : {false, true}) {
    SCOPED_TRACE(withDelegate ? "with a delegate" : "without a delegate");
    auto view = std::make_shared<SBVideoPlayerView>(QRectF(0, 0, 40, 30));
    // The delegate exists in both rounds but is attached only in the second, so its count must
    // stay at 0 in the first.
    auto delegate = std::make_shared<RecordingDelegate>();
    if (withDelegate) view->setDelegate(delegate);
    const auto item = silentItem(2);
    const testsupport::CompletionLog<bool> completions;
    view->synchronizePlayerWithItem(item, [completions] { completions.add(true); });
    ASSERT_TRUE(completions.waitForSize(1));
    // Keeps the loop running after the first completion, so that a second, unwanted one would have
    // time to arrive before the count is checked.
    testsupport::runLoopFor(0.05);
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(delegate->ready, withDelegate ? 1 : 0);

    // The size is checked straight after this call with no run loop in between, so the completion
    // has to run before the call returns.
    view->synchronizePlayerWithItem(item, [completions] { completions.add(true); });
    EXPECT_EQ(completions.size(), 2u) << "the current item completes at once";
  }
}

TEST_F(PlayerViewsTest, AnItemThatFailsCompletesOnceAndIsNeverReady) {
  auto view = std::make_shared<SBVideoPlayerView>(QRectF(0, 0, 40, 30));
  auto delegate = std::make_shared<RecordingDelegate>();
  view->setDelegate(delegate);
  const QString path = home.path() + "/gone.mov";
  testsupport::writeVideoFile(path, {});
  const auto item = PlayerItem::create(Composition::withAsset(*Asset::open(path, nullptr)));
  // The order matters: the file has to exist while the asset is opened, and be gone before the
  // view loads the item, so that the failure comes from loading and not from opening.
  QFile::remove(path);
  const testsupport::CompletionLog<bool> completions;
  view->synchronizePlayerWithItem(item, [completions] { completions.add(true); });
  ASSERT_TRUE(completions.waitForSize(1));
  testsupport::runLoopFor(0.05);
  EXPECT_EQ(completions.size(), 1u);
  EXPECT_EQ(delegate->ready, 0);
}

TEST_F(PlayerViewsTest, ScrubbingKeepsOneSeekInFlightAndEndsAtTheLastValueWithTheFormerRate) {
  auto view = std::make_shared<SBVideoPlayerView>(QRectF(0, 0, 40, 30));
  view->setPlayerForVideoLayer();
  const testsupport::CompletionFlag ready;
  view->synchronizePlayerWithItem(silentItem(10), [ready] { ready.set(); });
  ASSERT_TRUE(ready.wait());
  // Playing first gives the scrub a rate of 1 to remember; beginScrub then drops it to 0, and
  // endScrub has to bring it back.
  view->play();
  view->beginScrub();
  EXPECT_EQ(view->player()->rate(), 0.0);

  const testsupport::CompletionLog<bool> answers;
  view->scrubToValue(2.0, 300, [answers](bool moved) { answers.add(moved); });
  // This refusal is logged before the call returns, ahead of the first request's answer. The log
  // therefore reads false, then true, and the true belongs to the seek to 2.0.
  view->scrubToValue(3.5, 300, [answers](bool moved) { answers.add(moved); });
  EXPECT_EQ(answers.values(), std::vector<bool>{false}) << "the second request is refused while the first seeks";
  ASSERT_TRUE(answers.waitForSize(2));
  EXPECT_TRUE(answers.last());
  EXPECT_DOUBLE_EQ(view->currentTime(), 2.0);

  // Ending the scrub seeks to 3.5, the last value asked for, even though that request was refused,
  // and then restores the rate. Nothing advances the audio device here, so the time still reads
  // exactly 3.5 with the player running.
  view->endScrub();
  ASSERT_TRUE(
      testsupport::runLoopUntil([&] { return view->player()->rate() == 1.0; }, testsupport::patientWaitSeconds));
  EXPECT_DOUBLE_EQ(view->player()->currentTime().seconds(), 3.5);
}

TEST_F(PlayerViewsTest, PlayerViewScrubsWithOnePointOfTimeAsToleranceAndRefusesAnUnknownLength) {
  auto view = std::make_shared<SBPlayerView>(QRectF(0, 0, 40, 30));
  view->synchronizePlayerWithItem(silentItem(60));
  const testsupport::CompletionLog<bool> moved;
  view->scrubToValue(12, 300, [moved](bool answer) { moved.add(answer); });
  ASSERT_TRUE(moved.waitForSize(1));
  EXPECT_TRUE(moved.last());
  // The tolerance is the item's length divided by the second argument of scrubToValue: 60 s over
  // 300 points is 0.2 s for each point.
  EXPECT_DOUBLE_EQ(view->tolerance(), 0.2);

  // An item made from no composition has no length to scrub over, so the answer is an immediate
  // false. A new log keeps it apart from the earlier success.
  view->synchronizePlayerWithItem(PlayerItem::create(nullptr));
  const testsupport::CompletionLog<bool> answers;
  view->scrubToValue(1, 300, [answers](bool answer) { answers.add(answer); });
  EXPECT_EQ(answers.values(), std::vector<bool>{false});
}

TEST_F(PlayerViewsTest, PlayerViewReportsRateEndAndProgressToItsDelegate) {
  auto view = std::make_shared<SBPlayerView>(QRectF(0, 0, 40, 30));
  auto delegate = std::make_shared<RecordingDelegate>();
  view->setDelegate(delegate);
  const auto item = silentItem(1);
  view->synchronizePlayerWithItem(item);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return item->status() == PlayerItem::Status::ReadyToPlay; },
                                        testsupport::patientWaitSeconds));
  view->playPlayer();
  // 150 steps of 0.01 s make 1.5 s, well past the end of the 1 s item. The end must still be
  // reported once, with the rate going to 1 and then back to 0.
  for (int i = 0; i < 150; ++i) device->advance(0.01);
  EXPECT_EQ(delegate->ends, 1);
  EXPECT_EQ(delegate->rates, (std::vector<double>{1.0, 0.0}));
  ASSERT_GE(delegate->progress.size(), 10u);
  EXPECT_TRUE(std::is_sorted(delegate->progress.begin(), delegate->progress.end()));
  // The margin is just over one 0.01 s step, so a report within a step of the halfway point
  // counts.
  EXPECT_TRUE(std::any_of(delegate->progress.begin(), delegate->progress.end(),
                          [](double t) { return std::abs(t - 0.5) < 0.011; }));
}

// The video layer fills the view with the picture, cut to keep its aspect, over black.
TEST_F(PlayerViewsTest, VideoPlayerViewShowsThePictureAspectFilled) {
  auto view = std::make_shared<SBVideoPlayerView>(QRectF(0, 0, 40, 40));
  view->setPlayerForVideoLayer();
  const testsupport::CompletionFlag ready;
  view->synchronizePlayerWithItem(videoItem("wide", QSize(96, 32), Qt::blue), [ready] { ready.set(); });
  // Completion alone is not enough for drawing: the player must also have a picture ready to
  // display.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return ready.isSet() && view->player()->isReadyForDisplay(); },
                                        testsupport::patientWaitSeconds));
  QImage shot(40, 40, QImage::Format_ARGB32_Premultiplied);
  // Green appears in neither the video nor the black behind it, so any part the view leaves
  // unpainted would show up.
  shot.fill(Qt::green);
  QPainter painter(&shot);
  platform::ui::Renderer::render(*view, painter);
  painter.end();
  // A 3:1 picture filling a square shows its middle third: blue up to every edge,
  // no green or black, and the frame's white top-left marker reaches into the top-left.
  for (const QPoint p : {QPoint(38, 1), QPoint(1, 38), QPoint(38, 38), QPoint(30, 30)}) {
    EXPECT_TRUE(testsupport::closeTo(shot.pixelColor(p), Qt::blue, 12)) << p.x() << "," << p.y();
  }
  // The 96 by 32 picture is scaled by 40 / 32 = 1.25 to 120 by 40, which cuts 40 points from each
  // side. View point (5, 5) is therefore (45 / 1.25, 5 / 1.25) = (36, 4) in the frame.
  EXPECT_TRUE(testsupport::closeTo(shot.pixelColor(5, 5), Qt::white, 12));
}

}  // namespace
