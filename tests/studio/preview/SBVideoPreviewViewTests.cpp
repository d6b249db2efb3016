#include "studio/preview/SBVideoPreviewView.h"

#include "platform/audio/AudioSession.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/Clock.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/VideoComposition.h"
#include "platform/ui/views/ShapeLayer.h"
#include "studio/audio/SBAudioTapProcessor.h"
#include "studio/composition/SBVideoCompositionInstruction.h"
#include "studio/project/SBClipAsset.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/RunLoop.h"
#include "tests/support/VideoFixtures.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::media;
using platform::audio::AudioPortDescription;
using platform::audio::AudioPortType;
using platform::audio::DeviceAudioOutput;
using platform::audio::NullAudioDevice;
using platform::foundation::NotificationCenter;

namespace {

constexpr double rate = 48000;

}  // namespace

// A preview on the null output: the virtual clock moves only when the test advances it.
class SBVideoPreviewViewTest : public projecttest::ProjectTest {
 protected:
  void SetUp() override {
    projecttest::ProjectTest::SetUp();
    device->setLatencies(0.002, 0.005);
    platform::audio::AudioSession::setDevice(device);
    AudioOutput::setDefaultOutput(output);
    view = std::make_shared<SBVideoPreviewView>(QRectF(0, 0, 320, 320));
    endObservation = NotificationCenter::defaultCenter().addObserver(SBVideoPreviewView::didEndNotification, nullptr,
                                                                     nullptr, [this](const auto&) { ++previewEnds; });
  }
  void TearDown() override {
    view->teardown();
    testsupport::runLoopFor(SBVideoPreviewClipAudio::tapReleaseDelay + 0.1);
    AudioOutput::setDefaultOutput(nullptr);
    projecttest::ProjectTest::TearDown();
  }

  // A video of `seconds` at `framesPerSecond`, of changing colours.
  QUrl video(double seconds, int framesPerSecond = 30) {
    const QString path = home.path() + QStringLiteral("/video%1.mov").arg(seconds);
    const int frames = int(std::lround(seconds * framesPerSecond));
    testsupport::writeVideoFile(
        path,
        {.size = {32, 32}, .frameColours = testsupport::distinctColours(frames), .framesPerSecond = framesPerSecond});
    return QUrl::fromLocalFile(path);
  }
  // A take's sound: a tone of `seconds`.
  QVariantMap take(const QString& name, double seconds, bool filter) {
    const QString path = home.path() + "/" + name + ".wav";
    testsupport::writeAudioFile(path, testsupport::sine(440, 0.5, seconds, rate), rate);
    return {{"url", QUrl::fromLocalFile(path)}, {"volume", 1.0}, {"filter", filter}};
  }
  void load(const QUrl& url, const QList<QVariantMap>& takes, bool loop) {
    bool loaded = false;
    view->loadVideo(url, takes, loop, [&] { loaded = true; });
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return loaded; }));
  }
  void advance(double seconds) {
    for (double done = 0; done < seconds - 1e-9; done += 0.01) {
      device->advance(0.01);
      QCoreApplication::processEvents();
    }
  }
  // Device seconds at which sound wakes from at least 50 ms of silence.
  std::vector<double> onsets() const {
    const auto played = device->playedOutput();
    std::vector<double> found;
    long long quiet = 1 << 30;
    for (long long i = 0; !played.empty() && i < (long long)played[0].size(); ++i) {
      if (std::abs(played[0][i]) > 1e-4f) {
        if (quiet >= rate / 20) found.push_back(double(i) / rate + output->latency());
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    return found;
  }

  std::shared_ptr<NullAudioDevice> device = std::make_shared<NullAudioDevice>();
  std::shared_ptr<DeviceAudioOutput> output =
      std::make_shared<DeviceAudioOutput>(device, AudioOutputFormat{rate, 2, 480});
  std::shared_ptr<SBVideoPreviewView> view;
  int previewEnds = 0;
  platform::foundation::Observation endObservation;
};

TEST_F(SBVideoPreviewViewTest, FirstPlayStartsFromZeroAFixedDelayAfterTheCall) {
  struct Case {
    AudioPortType route;
    double delay;
  };
  for (const Case& c : {Case{AudioPortType::Headphones, 1.0}, Case{AudioPortType::BluetoothA2DP, 2.0}}) {
    device->setOutputs({AudioPortDescription{c.route, "Out", "out", {"L", "R"}, {}}});
    view = std::make_shared<SBVideoPreviewView>(QRectF(0, 0, 320, 320));
    load(video(3), {take("tone", 3, true)}, true);
    view->seekToTime(1.5);  // the first play starts at the beginning all the same
    advance(0.1);
    device->clearPlayedOutput();
    const double called = view->player()->masterClock()->currentTime();
    view->play();
    advance(c.delay + 0.5);
    const auto heard = onsets();
    ASSERT_EQ(heard.size(), 1u) << c.delay;
    EXPECT_NEAR(heard[0] - called, c.delay, 0.011);
    EXPECT_NEAR(view->currentTime(), 0.5, 0.011);
    view->teardown();
  }
}

TEST_F(SBVideoPreviewViewTest, ALoopingPreviewRestartsHalfASecondAfterItsEnd) {
  load(video(1), {take("tone", 1, true)}, true);
  view->play();
  advance(1.0 + 1.1);  // the delay, then the whole item
  EXPECT_EQ(onsets().size(), 1u);
  testsupport::runLoopFor(0.3);
  advance(0.1);
  EXPECT_EQ(onsets().size(), 1u) << "not yet";
  testsupport::runLoopFor(0.3);
  advance(0.3);
  EXPECT_EQ(onsets().size(), 2u);
  EXPECT_EQ(previewEnds, 0);
}

TEST_F(SBVideoPreviewViewTest, APlainPreviewPostsItsEndOnceAndIgnoresAnEarlierItem) {
  load(video(1), {take("tone", 1, false)}, false);
  const auto first = view->player()->currentItem();
  view->play();
  advance(2.5);
  EXPECT_EQ(previewEnds, 1);
  EXPECT_EQ(view->player()->rate(), 0);

  load(video(1.5), {}, false);
  NotificationCenter::defaultCenter().post(PlayerItem::didPlayToEndTimeNotification, first.get());
  testsupport::runLoopFor(0.05);
  EXPECT_EQ(previewEnds, 1) << "the earlier item's end is stale";
}

TEST_F(SBVideoPreviewViewTest, ApplyFilterWhilePausedNudgesAndReturnsExactly) {
  load(video(2), {}, false);
  auto* instruction = dynamic_cast<SBVideoCompositionInstruction*>(
      view->player()->currentItem()->videoComposition()->instructions.back().get());
  ASSERT_TRUE(instruction);
  struct Case {
    double at, nudge;
  };
  std::vector<double> shown;
  view->setProgressBlock([&](double seconds) { shown.push_back(seconds); });
  view->setupProgressObserver();
  for (const Case& c : {Case{0.5, 1.5}, Case{1.6, 0.6}}) {  // near the end the nudge goes back
    view->seekToTime(c.at);
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return std::abs(view->currentTime() - c.at) < 1e-9; }));
    shown.clear();
    view->applyFilter(3);
    EXPECT_EQ(instruction->filterType(), 3);
    EXPECT_TRUE(instruction->useLastVideoFrame());
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return !instruction->useLastVideoFrame(); }));
    EXPECT_EQ(view->player()->currentTime(), MediaTime::withSeconds(c.at, 1000000000));
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(std::find_if(shown.begin(), shown.end(), [&](double s) { return std::abs(s - c.nudge) < 1e-6; }),
              shown.end());
  }
  view->setProgressBlock({});
}

TEST_F(SBVideoPreviewViewTest, OneHighlightAtATime) {
  const auto project = createProject(4);
  const auto clips = project->sortedClips();
  view->highlightClip(clips[0], false);
  view->highlightClip(clips[2], true);
  const auto& outlines = view->overlayFrameLayer()->sublayers();
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_EQ(outlines[0]->frame(), clips[2]->frame());
  auto* outline = dynamic_cast<platform::ui::ShapeLayer*>(outlines[0].get());
  ASSERT_TRUE(outline);
  EXPECT_EQ(outline->lineWidth(), 10);
}

TEST_F(SBVideoPreviewViewTest, ScrubbingKeepsOneSeekInFlight) {
  load(video(60, 1), {}, true);
  view->beginScrub();
  std::vector<bool> answers(2);
  bool firstDone = false;
  view->scrubToValue(10, 300, [&](bool moved) {
    answers[0] = moved;
    firstDone = true;
  });
  EXPECT_TRUE(view->scrubInFlight());
  EXPECT_DOUBLE_EQ(view->tolerance(), 0.2);
  bool secondAnswered = false;
  view->scrubToValue(20, 300, [&](bool moved) {
    answers[1] = moved;
    secondAnswered = true;
  });
  EXPECT_TRUE(secondAnswered) << "a request during a seek is answered at once";
  EXPECT_FALSE(answers[1]);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return firstDone; }));
  EXPECT_TRUE(answers[0]);
  EXPECT_FALSE(view->scrubInFlight());
  EXPECT_NEAR(view->currentTime(), 10, 0.2);

  view->endScrub();
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return view->player()->rate() == 1.0; }));
  EXPECT_NEAR(view->currentTime(), 20, 0.2) << "the end of the scrub goes to the last value";
}

TEST_F(SBVideoPreviewViewTest, TeardownReleasesTheLiveTapsASecondLater) {
  load(video(1), {take("one", 1, true), take("two", 1, true)}, true);
  EXPECT_EQ(view->clipAudio().audioTaps().size(), 2u);
  EXPECT_EQ(SBAudioTapProcessor::tapCounter(), 2);
  int notices = 0;
  const auto observation = NotificationCenter::defaultCenter().addObserver(
      SBAudioTapProcessor::tapFinalizedNotification, nullptr, nullptr, [&](const auto&) { ++notices; });
  view->teardown();
  EXPECT_TRUE(view->clipAudio().audioTaps().empty());
  testsupport::runLoopFor(0.5);
  EXPECT_EQ(SBAudioTapProcessor::tapCounter(), 2);
  EXPECT_TRUE(testsupport::runLoopUntil([] { return SBAudioTapProcessor::tapCounter() == 0; }, 1.0));
  EXPECT_EQ(notices, 1);
}

TEST(SBVideoPreviewViewThumbnails, KeysByTheNearestSecond) {
  const QUrl project = QUrl::fromLocalFile("/data/projects/P1.vocalyne");
  const QString two = SBVideoPreviewView::thumbnailCacheKey(project, "P1", 2.0);
  EXPECT_EQ(two, "/data/projects/P1/P12.png");
  EXPECT_EQ(SBVideoPreviewView::thumbnailCacheKey(project, "P1", 2.4), two);
  EXPECT_EQ(SBVideoPreviewView::thumbnailCacheKey(project, "P1", 1.6), two);
  EXPECT_NE(SBVideoPreviewView::thumbnailCacheKey(project, "P1", 2.6), two);
}
