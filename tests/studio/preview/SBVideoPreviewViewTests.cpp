/*
 * Checks the video preview view from outside: what picture it shows, what sound leaves the device,
 * which time it reports and which notices it posts. Playing time is stepped by hand through
 * advance(), while loading, seeking and releasing are waited for on the run loop in real time, so
 * a test has to use the right one of the two for what it expects. Pictures are told apart by
 * writing frames of known colours, and sounds by reading back the samples the null device kept.
 * The later fixtures build on the first: one adds a small four-cell project with a take under
 * review, the next a device with little processing power.
 */
#include "studio/preview/SBVideoPreviewView.h"

#include "platform/audio/AudioSession.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessingCapability.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/Clock.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/VideoComposition.h"
#include "platform/ui/views/ShapeLayer.h"
#include "studio/audio/SBAudioTapProcessor.h"
#include "studio/composition/SBVideoCompositionInstruction.h"
#include "studio/preview/SBPreviewPlayerBuilder.h"
#include "studio/project/SBClipAsset.h"
#include "tests/studio/preview/ThumbnailCells.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/RunLoop.h"
#include "tests/support/VideoFixtures.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::media;
using platform::audio::AudioPortDescription;
using platform::audio::AudioPortType;
using platform::audio::DeviceAudioOutput;
using platform::audio::NullAudioDevice;
using platform::foundation::NotificationCenter;

namespace {

// The sound files and the output share this rate, so a sample index divided by it is a time in
// seconds in either of them.
constexpr double videoPreviewViewRate = 48000;

}  // namespace

// A preview on the null output: the virtual clock moves only when the test advances it.
class SBVideoPreviewViewTest : public projecttest::ProjectTest {
 protected:
  // The session's device and the default output are in place before the view is made, so the view
  // is built on the null device from the start.
  void SetUp() override {
    projecttest::ProjectTest::SetUp();
    device->setLatencies(0.002, 0.005);
    platform::audio::AudioSession::setDevice(device);
    AudioOutput::setDefaultOutput(output);
    view = std::make_shared<SBVideoPreviewView>(QRectF(0, 0, 320, 320));
    // The observer names no sender, so the ends of views that a test makes later are counted too;
    // the looping review test relies on this, as it replaces the view twice.
    endObservation = NotificationCenter::defaultCenter().addObserver(SBVideoPreviewView::didEndNotification, nullptr,
                                                                     nullptr, [this](const auto&) { ++previewEnds; });
  }
  // The view's live taps outlast its teardown by tapReleaseDelay. Waiting that long plus 0.1 s
  // lets them go before the next test, which may compare the tap counter with an exact number.
  void TearDown() override {
    view->teardown();
    testsupport::runLoopFor(SBVideoPreviewClipAudio::tapReleaseDelay + 0.1);
    AudioOutput::setDefaultOutput(nullptr);
    projecttest::ProjectTest::TearDown();
  }

  // A video of `seconds` at `framesPerSecond`, of changing colours.
  QUrl video(double seconds, int framesPerSecond = 30) {
    // The name holds the length alone, so a second call with the same length writes to the same
    // path, whatever its frame rate.
    const QString path = home.path() + QStringLiteral("/video%1.mov").arg(seconds);
    // Rounding to the nearest frame, not cutting off, keeps a product that lands just under a
    // whole number from losing its last frame: 1.5 s at 30 gives 45.
    const int frames = int(std::lround(seconds * framesPerSecond));
    testsupport::writeVideoFile(
        path,
        {.size = {32, 32}, .frameColours = testsupport::distinctColours(frames), .framesPerSecond = framesPerSecond});
    return QUrl::fromLocalFile(path);
  }
  // A take's sound: a tone of `seconds`.
  QVariantMap take(const QString& name, double seconds, bool filter) {
    const QString path = home.path() + "/" + name + ".wav";
    testsupport::writeAudioFile(path, testsupport::sine(440, 0.5, seconds, videoPreviewViewRate), videoPreviewViewRate);
    return {{"url", QUrl::fromLocalFile(path)}, {"volume", 1.0}, {"filter", filter}};
  }
  void load(const QUrl& url, const QList<QVariantMap>& takes, bool loop) {
    // The flag is copied into the completion and shares its state with this one, so a completion
    // that comes after a failed wait still has something valid to set.
    const testsupport::CompletionFlag loaded;
    view->loadVideo(url, takes, loop, [loaded] { loaded.set(); });
    ASSERT_TRUE(loaded.wait());
  }
  void advance(double seconds) {
    // Time moves in whole 10 ms steps, rounded up: advance(0.025) moves 0.03 s, and a negative
    // value moves nothing. The 1e-9 keeps the rounding errors of the sum from adding one step too
    // many. Queued events run after each step, so the view reacts while time passes and not only
    // at the end. The tolerances of 0.011 in the tests are one such step and a little more.
    for (double done = 0; done < seconds - 1e-9; done += 0.01) {
      device->advance(0.01);
      QCoreApplication::processEvents();
    }
  }
  // Device seconds at which sound wakes from at least 50 ms of silence.
  std::vector<double> onsets() const {
    const auto played = device->playedOutput();
    std::vector<double> found;
    // Starting with a huge count of quiet samples makes sound in the very first sample an onset as
    // well.
    long long quiet = 1 << 30;
    for (long long i = 0; !played.empty() && i < (long long)played[0].size(); ++i) {
      if (std::abs(played[0][i]) > 1e-4f) {
        // 48000 / 20 is 2400 samples, or 50 ms. The few near-zero samples where a tone crosses
        // zero fall far short of that, so a steady tone counts as one onset.
        if (quiet >= videoPreviewViewRate / 20) found.push_back(double(i) / videoPreviewViewRate + output->latency());
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    return found;
  }

  // The device must stay declared before the output, whose initialiser uses it. It is created to
  // keep what it plays, which the tests read through playedOutput().
  std::shared_ptr<NullAudioDevice> device = std::make_shared<NullAudioDevice>(NullAudioDevice::Output::Kept);
  std::shared_ptr<DeviceAudioOutput> output =
      std::make_shared<DeviceAudioOutput>(device, AudioOutputFormat{videoPreviewViewRate, 2, 480});
  std::shared_ptr<SBVideoPreviewView> view;
  int previewEnds = 0;
  // Declared last and so destroyed first, before the counter that its handler writes to.
  platform::foundation::Observation endObservation;
};

TEST_F(SBVideoPreviewViewTest, FirstPlayStartsFromZeroAFixedDelayAfterTheCall) {
  struct Case {
    AudioPortType route;
    double delay;
  };
  // The expected delay depends on the route: 1 s for headphones, 2 s for Bluetooth. The route is
  // set before the view is made, and each route gets a new view because only a view's first play
  // is delayed.
  for (const Case& c : {Case{AudioPortType::Headphones, 1.0}, Case{AudioPortType::BluetoothA2DP, 2.0}}) {
    device->setOutputs({AudioPortDescription{c.route, "Out", "out", {"L", "R"}, {}}});
    view = std::make_shared<SBVideoPreviewView>(QRectF(0, 0, 320, 320));
    load(video(3), {take("tone", 3, true)}, true);
    view->seekToTime(1.5);  // the first play starts at the beginning all the same
    advance(0.1);
    device->clearPlayedOutput();
    const double called = view->player()->masterClock()->currentTime();
    view->play();
    // Half a second is left for playing after the delay. The view must then stand at 0.5; had the
    // play begun at the sought 1.5, it would stand at 2.0.
    advance(c.delay + 0.5);
    const auto heard = onsets();
    ASSERT_EQ(heard.size(), 1u) << c.delay;
    EXPECT_NEAR(heard[0] - called, c.delay, 0.011);
    EXPECT_NEAR(view->currentTime(), 0.5, 0.011);
    view->teardown();
  }
}

// The looping preview goes on from its start at its end: the takes' tone, each take
// through its live chain, runs on through every wrap without a break, the picture
// right after each wrap is the first again at the time the sound has reached, and
// the time display starts again from zero. After a seek near the end, and after a
// pause, it goes on through the wrap too. The end is never announced.
TEST_F(SBVideoPreviewViewTest, ALoopingPreviewKeepsItsTakesToneThroughEachWrapAndShowsItsStartAgain) {
  constexpr double loopSeconds = 1.5;  // a whole number of the tone's periods
  constexpr int loops = 3;
  constexpr int fps = 30;
  const QList<QColor> colours = testsupport::distinctColours(int(loopSeconds * fps));
  QVariantMap one = take("one", loopSeconds, true), two = take("two", loopSeconds, true);
  // Both takes sound the same tone at amplitude 0.5. At half volume each, they add up to 0.5 again
  // and not to full scale.
  one["volume"] = two["volume"] = 0.5;
  load(video(loopSeconds, fps), {one, two}, true);
  double reported = -1;
  view->setProgressBlock([&](double seconds) { reported = seconds; });
  // The point at three quarters of the width and height avoids the white marker that the video
  // fixture draws over the top-left quarter.
  const auto shownColour = [&] {
    const QImage frame = view->player()->currentFrame();
    return frame.isNull() ? QColor() : frame.pixelColor(frame.width() * 3 / 4, frame.height() * 3 / 4);
  };
  device->clearPlayedOutput();
  // The moment the first play becomes audible. The positions in the loop below are all reckoned
  // from it.
  const double start = view->player()->masterClock()->currentTime() + SBVideoPreviewView::firstPlayDelay;
  view->play();
  for (int loop = 1; loop <= loops; ++loop) {
    SCOPED_TRACE(loop);
    // Aims at an absolute time, 20 ms before the wrap, by subtracting the time already reached, so
    // the rounding in advance() does not add up over the passes. In the first pass this is 1.48 s,
    // inside the last frame, which runs from 1.467 to 1.5 s.
    advance(start + loop * loopSeconds - 0.02 - device->currentTime());
    EXPECT_TRUE(testsupport::closeTo(shownColour(), colours.last(), 16)) << "the last picture";
    // 40 ms more leads across the wrap to about 0.02 s of the next pass, still inside the first
    // frame, which lasts 33 ms.
    advance(0.04);
    const double soundTime = std::fmod(device->currentTime() - start, loopSeconds);
    EXPECT_NEAR(view->currentTime(), soundTime, 0.011);
    EXPECT_TRUE(testsupport::closeTo(shownColour(), colours.first(), 16)) << "the first picture again";
    // The pass is now about 0.12 s old. A time display that had not started again would be reading
    // more than 1.5 s.
    advance(0.1);
    EXPECT_NEAR(reported, 0.1, 0.011) << "the time display starts again";
  }

  const auto played = device->playedOutput();
  ASSERT_FALSE(played.empty());
  // Covers 3 × 1.5 - 0.02 = 4.48 s of tone, and so both inner wraps and nearly all of the third
  // pass.
  EXPECT_EQ(testsupport::whereAToneBreaks(played[0], videoPreviewViewRate, 440, loops * loopSeconds - 0.02), "");

  // From 1.4 s, 0.3 s of playing crosses the wrap at 1.5 and arrives at 0.2.
  view->seekToTime(1.4);
  advance(0.3);
  EXPECT_EQ(view->player()->rate(), 1.0);
  EXPECT_NEAR(view->currentTime(), 0.2, 0.03) << "on from the start after a seek near the end";
  view->pause();
  advance(0.5);
  EXPECT_NEAR(view->currentTime(), 0.2, 0.03) << "a pause holds";
  view->play();
  // One whole loop comes back to 0.2 only if playing on after a pause begins at once; with the
  // first play's delay of 1 s it would reach 0.7.
  advance(loopSeconds);
  EXPECT_NEAR(view->currentTime(), 0.2, 0.03) << "and playing on comes round again";
  EXPECT_EQ(previewEnds, 0);
}

TEST_F(SBVideoPreviewViewTest, APlainPreviewPostsItsEndOnceAndIgnoresAnEarlierItem) {
  load(video(1), {take("tone", 1, false)}, false);
  // Kept so that the first item outlives the second load: its address then still identifies it as
  // the sender below and cannot be taken by the new item.
  const auto first = view->player()->currentItem();
  view->play();
  // One second of delay, one of video, and half a second to spare in which a second end notice
  // would show up.
  advance(2.5);
  EXPECT_EQ(previewEnds, 1);
  EXPECT_EQ(view->player()->rate(), 0);

  load(video(1.5), {}, false);
  NotificationCenter::defaultCenter().post(PlayerItem::didPlayToEndTimeNotification, first.get());
  // Gives a notice that is handled later, on the run loop, the time to be counted before the
  // check.
  testsupport::runLoopFor(0.05);
  EXPECT_EQ(previewEnds, 1) << "the earlier item's end is stale";
}

// Applying a filter to a paused preview has to make it compose its picture anew. The view does so
// by seeking one second away and back, with useLastVideoFrame set on the instruction from the call
// until the return.
TEST_F(SBVideoPreviewViewTest, ApplyFilterWhilePausedNudgesAndReturnsExactly) {
  load(video(2), {}, false);
  // A plain pointer into the current item's composition. It stays good because this test loads
  // nothing else afterwards.
  auto* instruction = dynamic_cast<SBVideoCompositionInstruction*>(
      view->player()->currentItem()->videoComposition()->instructions.back().get());
  ASSERT_TRUE(instruction);
  struct Case {
    double at, nudge;
  };
  std::vector<double> shown;
  view->setProgressBlock([&](double seconds) { shown.push_back(seconds); });
  view->setupProgressObserver();
  // The nudge is one second forward where there is room: 0.5 goes to 1.5. From 1.6 that would be
  // 2.6, past the end of the 2 s video, so it goes back to 0.6.
  for (const Case& c : {Case{0.5, 1.5}, Case{1.6, 0.6}}) {  // near the end the nudge goes back
    view->seekToTime(c.at);
    // Nothing plays here, so the seek is waited for on the run loop; stepping the clock would not
    // show that it has finished.
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return std::abs(view->currentTime() - c.at) < 1e-9; }));
    // Drops the reports that the seek itself caused, so that what follows comes from applyFilter()
    // alone.
    shown.clear();
    view->applyFilter(3);
    EXPECT_EQ(instruction->filterType(), 3);
    EXPECT_TRUE(instruction->useLastVideoFrame());
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return !instruction->useLastVideoFrame(); }));
    // Compared as an exact time at a scale of a billionth of a second, not within a tolerance:
    // repeated filter changes must not let the paused position drift.
    EXPECT_EQ(view->player()->currentTime(), MediaTime::withSeconds(c.at, 1000000000));
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(std::find_if(shown.begin(), shown.end(), [&](double s) { return std::abs(s - c.nudge) < 1e-6; }),
              shown.end());
  }
  // The block refers to the local vector, while the view lives on until TearDown(). Taking the
  // block away first keeps a late report from writing to a vector that is gone.
  view->setProgressBlock({});
}

// The looping preview decodes and composes at the preview's half size, and what it
// shows is the composite video itself: the project's filter, applied or changed,
// colours only the plain preview.
TEST_F(SBVideoPreviewViewTest, ALoopingPreviewShowsThePlainVideoAtHalfSize) {
  const auto project = createProject(4);
  project->setFilterType(2);  // grey
  const testsupport::VideoSpec spec{.size = {96, 64}, .frameColours = testsupport::distinctColours(30)};
  const QString path = home.path() + QStringLiteral("/colours.mov");
  testsupport::writeVideoFile(path, spec);
  // Zero tolerance on both sides makes the seek land on the asked frame and not on a nearby key
  // frame. The end of the seek alone does not mean that the picture is composed, so both are
  // waited for.
  const auto shownAt = [&](double seconds) {
    const testsupport::CompletionFlag done;
    view->player()->seekToTime(MediaTime::withSeconds(seconds, 600), MediaTime::zero(), MediaTime::zero(),
                               [done](bool) { done.set(); });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return done.isSet() && view->player()->isReadyForDisplay(); },
                                          testsupport::patientWaitSeconds));
    return view->player()->currentFrame();
  };
  // Frame 15 is the one shown at 0.5 s, at 30 frames a second.
  const QColor written = spec.frameColours[15];

  load(QUrl::fromLocalFile(path), {}, false);
  const QImage filtered = shownAt(0.5);
  // An assertion, since reading a pixel from an empty or smaller image would be meaningless. Half
  // of 96 × 64 is 48 × 32, and (36, 24) lies at three quarters of both, clear of the white marker.
  ASSERT_EQ(filtered.size(), QSize(48, 32));
  EXPECT_FALSE(testsupport::closeTo(filtered.pixelColor(36, 24), written, 16)) << "the plain preview is grey";

  load(QUrl::fromLocalFile(path), {}, true);
  // The filter that the plain preview showed is asked for again here, and must leave the looping
  // picture's colours as they were written.
  view->applyFilter(2);
  // Two neighbouring frames, 15 and 16, show that the picture follows the time exactly and is not
  // one left over from the seek before.
  for (double at : {0.5, 0.5 + 1.0 / 30}) {
    const QImage looping = shownAt(at);
    ASSERT_EQ(looping.size(), QSize(48, 32)) << at;
    EXPECT_TRUE(testsupport::closeTo(looping.pixelColor(36, 24), spec.frameColours[int(std::lround(at * 30))], 16))
        << at;
    // The white marker still covers the top-left quarter, and only it.
    EXPECT_TRUE(testsupport::closeTo(looping.pixelColor(21, 13), Qt::white, 16)) << at;
    // At half size the marker ends at x = 24 and y = 16. The three points lie 3 pixels from these
    // edges: (21, 13) inside, (27, 13) to the right and (21, 19) below. A scaling or cropping
    // error of a few pixels would be caught.
    EXPECT_FALSE(testsupport::closeTo(looping.pixelColor(27, 13), Qt::white, 16)) << at;
    EXPECT_FALSE(testsupport::closeTo(looping.pixelColor(21, 19), Qt::white, 16)) << at;
  }
}

TEST_F(SBVideoPreviewViewTest, OneHighlightAtATime) {
  const auto project = createProject(4);
  const auto clips = project->sortedClips();
  view->highlightClip(clips[0], false);
  view->highlightClip(clips[2], true);
  // The first outline must be gone, not just hidden or covered: a single layer is left, and its
  // frame is that of the clip highlighted last.
  const auto& outlines = view->overlayFrameLayer()->sublayers();
  ASSERT_EQ(outlines.size(), 1u);
  EXPECT_EQ(outlines[0]->frame(), clips[2]->frame());
  auto* outline = dynamic_cast<platform::ui::ShapeLayer*>(outlines[0].get());
  ASSERT_TRUE(outline);
  EXPECT_EQ(outline->lineWidth(), 10);
}

TEST_F(SBVideoPreviewViewTest, ScrubbingKeepsOneSeekInFlight) {
  // One frame a second keeps a minute of video small to write.
  load(video(60, 1), {}, true);
  view->beginScrub();
  std::vector<bool> answers(2);
  // Kept apart from the answer, because an answer of false could not be told from one that has not
  // come yet.
  bool firstDone = false;
  view->scrubToValue(10, 300, [&](bool moved) {
    answers[0] = moved;
    firstDone = true;
  });
  EXPECT_TRUE(view->scrubInFlight());
  // The 0.2 s equal the video's 60 s divided by the 300 passed in.
  EXPECT_DOUBLE_EQ(view->tolerance(), 0.2);
  bool secondAnswered = false;
  // This request is refused while the first seek runs, yet its value is remembered: endScrub()
  // below has to arrive at 20 and not stay at 10.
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
  // Ending the scrub also sets the preview playing. The position can still be compared with 20
  // afterwards, as the virtual clock stands still while the run loop runs.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return view->player()->rate() == 1.0; }));
  EXPECT_NEAR(view->currentTime(), 20, 0.2) << "the end of the scrub goes to the last value";
}

// A take sung with its pitch shifted still sings with its picture (the looping
// preview, where every take's chain runs live): each second the picture
// flashes white and the take sounds a 0.2-s note, shifted up a fifth as stored,
// then, changed while it plays, down a fourth, not at all, and up a minor third
// from no shift. The shifter's look-ahead must not make the note trail the flash.
TEST_F(SBVideoPreviewViewTest, APitchedTakeStaysWithThePictureWithinOneFrame) {
  constexpr int seconds = 15;
  constexpr int fps = 30;
  testsupport::VideoSpec spec{.size = {32, 32}, .frameColours = {}, .framesPerSecond = fps, .keyFrameInterval = fps};
  // The first frame of each second is white except at second 0, which leaves 14 flashes, at 1 to
  // 14 s. With a key frame every 30 frames, each flash falls on a key frame.
  for (int i = 0; i < seconds * fps; ++i) spec.frameColours << (i % fps == 0 && i > 0 ? Qt::white : Qt::black);
  const QString flashes = home.path() + "/flashes.mov";
  testsupport::writeVideoFile(flashes, spec);
  testsupport::Signal notes(2, seconds * int(videoPreviewViewRate));
  const testsupport::Signal note = testsupport::sine(440, 0.5, 0.2, videoPreviewViewRate);
  for (int s = 1; s < seconds; ++s)
    for (int c = 0; c < 2; ++c)
      std::copy(note.channels[c].begin(), note.channels[c].end(),
                notes.channels[c].begin() + s * int(videoPreviewViewRate));
  const QString sung = home.path() + "/sung.wav";
  testsupport::writeAudioFile(sung, notes, videoPreviewViewRate);
  // The stored pitch is a fraction of 2400 cents: a fifth of 700 cents is about 0.29. The
  // frequencies expected at the end use 1200 cents to the octave, so 440 Hz becomes about 659 Hz
  // for the fifth, 330 for the fourth down and 523 for the minor third.
  const double fifthUp = 700.0 / 2400, fourthDown = -500.0 / 2400, thirdUp = 300.0 / 2400;
  load(QUrl::fromLocalFile(flashes),
       {{{"url", QUrl::fromLocalFile(sung)}, {"volume", 1.0}, {"filter", true}, {"pitch", fifthUp}}}, true);

  std::vector<double> flashTimes;
  bool white = false;
  const auto frames = view->player()->observeFrames([&] {
    const QImage frame = view->player()->currentFrame();
    const bool nowWhite = !frame.isNull() && qGray(frame.pixel(frame.width() - 2, frame.height() - 2)) > 200;
    // Only the change from dark to white is noted, so a flash that is reported in several frames
    // counts once. The pixel tested is near the bottom-right corner, away from the fixture's white
    // marker.
    if (nowWhite && !white) flashTimes.push_back(device->currentTime());
    white = nowWhite;
  });
  device->clearPlayedOutput();
  const double cleared = device->currentTime();
  view->play();
  // Steps of 1/240 s, eight to a video frame, instead of the 10 ms of advance(): the time of a
  // flash is then known to about 4 ms, well inside the tolerance of 33 ms.
  for (double done = 0; done < SBVideoPreviewView::firstPlayDelay + seconds; done += 1.0 / 240) {
    const double at = view->currentTime();
    // Each change falls in the silence between two notes, which last only 0.2 s from the full
    // second, so no note changes its pitch midway. It is repeated at each step within the window.
    // Notes 1 to 4 are thus a fifth up, 5 to 8 a fourth down, 9 to 11 unshifted and 12 to 14 a
    // minor third up.
    if (at > 4.5 && at < 5) view->clipAudio().adjustPitch(fourthDown, 0);
    if (at > 8.5 && at < 9) view->clipAudio().adjustPitch(0, 0);
    if (at > 11.5 && at < 12) view->clipAudio().adjustPitch(thirdUp, 0);
    device->advance(1.0 / 240);
    QCoreApplication::processEvents();
  }

  // The loops below index the flashes by second, so a missing or extra one has to stop the test
  // here.
  ASSERT_EQ(flashTimes.size(), std::size_t(seconds - 1));
  const std::vector<float> heard = device->playedOutput()[0];
  for (int s = 1; s < seconds; ++s) {
    // Where the note is heard: the centre of its energy, less half its length.
    const auto from = std::size_t(std::max(0.0, (flashTimes[s - 1] - cleared - 0.4) * videoPreviewViewRate));
    // The window is one second long, from 0.4 s before the flash to 0.6 s after it. The notes
    // before and after lie outside, even if this one is somewhat early or late.
    const auto to = std::min(heard.size(), from + std::size_t(videoPreviewViewRate));
    double weighted = 0, total = 0;
    for (std::size_t i = from; i < to; ++i) {
      weighted += double(i) * heard[i] * heard[i];
      total += double(heard[i]) * heard[i];
    }
    ASSERT_GT(total, 0) << "second " << s;
    // The centre of energy is used because the shifter may blur a note's edges, which would make a
    // threshold on its start unreliable. A note from 0.4 to 0.6 s has its centre at 0.5, and 0.1
    // less gives its start. Adding the output latency turns the time of the sample into the time
    // it is heard, the one to compare with the picture.
    const double noteStart = cleared + weighted / total / videoPreviewViewRate - 0.1 + output->latency();
    EXPECT_NEAR(noteStart, flashTimes[s - 1], 1.0 / fps) << "second " << s;
  }
  const auto frequencyAt = [&](int s) {
    // Measures from 0.05 to 0.15 s after the flash, the middle of the 0.2 s note, so its start and
    // end do not disturb the result.
    const int from = int((flashTimes[s - 1] - cleared + 0.05) * videoPreviewViewRate);
    return testsupport::measuredFrequency(heard, videoPreviewViewRate, from, from + int(0.1 * videoPreviewViewRate));
  };
  EXPECT_NEAR(frequencyAt(3), 440 * std::pow(2.0, 700.0 / 1200), 5) << "shifted up a fifth";
  EXPECT_NEAR(frequencyAt(7), 440 * std::pow(2.0, -500.0 / 1200), 5) << "shifted down a fourth";
  EXPECT_NEAR(frequencyAt(10), 440, 5) << "not shifted";
  EXPECT_NEAR(frequencyAt(13), 440 * std::pow(2.0, 300.0 / 1200), 5) << "shifted up a minor third";
}

TEST_F(SBVideoPreviewViewTest, TeardownReleasesTheLiveTapsASecondLater) {
  load(video(1), {take("one", 1, true), take("two", 1, true)}, true);
  EXPECT_EQ(view->clipAudio().audioTaps().size(), 2u);
  EXPECT_EQ(SBAudioTapProcessor::tapCounter(), 2);
  int notices = 0;
  const auto observation = NotificationCenter::defaultCenter().addObserver(
      SBAudioTapProcessor::tapFinalizedNotification, nullptr, nullptr, [&](const auto&) { ++notices; });
  view->teardown();
  // The view's own list is empty at once, while the processors themselves live on: the counter
  // still says 2 half a second later, and falls to 0 only after the release delay.
  EXPECT_TRUE(view->clipAudio().audioTaps().empty());
  testsupport::runLoopFor(0.5);
  EXPECT_EQ(SBAudioTapProcessor::tapCounter(), 2);
  EXPECT_TRUE(testsupport::runLoopUntil([] { return SBAudioTapProcessor::tapCounter() == 0; },
                                        testsupport::patientWaitSeconds));
  // One notice stands for the release of both taps together.
  EXPECT_EQ(notices, 1);
}

TEST_F(SBVideoPreviewViewTest, APreviewLetGoBeforeItIsReadyIsFreedWithItsPlayerAndMemoryStaysFlat) {
  // Its video and takes in its own folder, as the editor has them.
  const auto project = createProject(2);
  const QUrl movie = project->generateNewVideoURL();
  testsupport::writeVideoFile(movie.toLocalFile(),
                              {.size = {32, 32}, .frameColours = testsupport::distinctColours(60)});
  project->setVideoURL(movie);
  project->setDuration(2);
  for (const auto& clip : project->sortedClips()) {
    // The generated location is used only for its folder and base name; the sound is written
    // beside it as a WAV file, and the clip is pointed at that.
    const QFileInfo place(clip->generateNewCAFAudioURL().toLocalFile());
    const QString file = place.absolutePath() + "/" + place.completeBaseName() + ".wav";
    testsupport::writeAudioFile(file, testsupport::sine(440, 0.5, 2, videoPreviewViewRate), videoPreviewViewRate);
    clip->setAudioURL(QUrl::fromLocalFile(file));
    clip->setDuration(2);
  }
  settle();
  // Shared with the factory, which runs after this function's frames are gone if a wait fails.
  const auto kept = std::make_shared<std::shared_ptr<SBVideoPreviewView>>();
  // The factory hands the view to the test as well, so that the test can drop it while the builder
  // is still loading.
  SBPreviewPlayerBuilder builder(project, [kept](const QRectF& frame) {
    *kept = std::make_shared<SBVideoPreviewView>(frame);
    return *kept;
  });
  constexpr int rounds = 12;
  qint64 settled = 0;
  int droppedBeforeReady = 0;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE(round);
    const testsupport::CompletionFlag completed;
    builder.createPreviewPlayerWithLoop(true, true, [completed](auto, const auto&) { completed.set(); });
    // The player shows that loading has begun. Waiting for the completion instead would let each
    // preview become ready, which is the case this test is not about.
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return *kept && (*kept)->player(); }, testsupport::patientWaitSeconds));
    // Counts the rounds in which the preview was really let go early. On a fast machine some may
    // already be ready, so one such round is enough, but none at all would leave the test proving
    // nothing.
    droppedBeforeReady += completed.isSet() ? 0 : 1;
    // A weak reference sees whether the view is freed without keeping it alive. After the reset
    // the test holds no other.
    const std::weak_ptr<SBVideoPreviewView> dropped = *kept;
    kept->reset();
    // At once: nothing the loading left behind may hold the view until it would have been ready.
    EXPECT_TRUE(dropped.expired());
    // The first rounds fill caches and pools that later rounds reuse.
    if (round == 1) settled = testsupport::residentBytes();
  }
  EXPECT_GT(droppedBeforeReady, 0) << "no round let a preview go before it was ready";
  // Under AddressSanitizer, LeakSanitizer checks what resident memory would.
  if (testsupport::residentMemoryIsMeaningful) {
    // The limit of 24 MiB is for the ten rounds after the measurement together, not for each.
    EXPECT_LT(testsupport::residentBytes() - settled, 24 * 1024 * 1024);
  }
}

TEST(SBVideoPreviewViewThumbnails, KeysByTheNearestSecond) {
  const QUrl project = QUrl::fromLocalFile("/data/projects/P1.vocalyne");
  const QString two = SBVideoPreviewView::thumbnailCacheKey(project, "P1", 2.0);
  // The key is the project file's path without its extension, as a folder, then the name followed
  // by the second: "P12" here is P1 and second 2. Times of 1.6 and 2.4 both round to 2, while 2.6
  // rounds to 3 and gets a key of its own.
  EXPECT_EQ(two, "/data/projects/P1/P12.png");
  EXPECT_EQ(SBVideoPreviewView::thumbnailCacheKey(project, "P1", 2.4), two);
  EXPECT_EQ(SBVideoPreviewView::thumbnailCacheKey(project, "P1", 1.6), two);
  EXPECT_NE(SBVideoPreviewView::thumbnailCacheKey(project, "P1", 2.6), two);
}

// The review of a just-recorded take in cell 0 of a four-cell project shrunk to
// 96 × 96, so that every file stays small; the preview composes at 48 × 48.
class SBVideoPreviewReviewTest : public SBVideoPreviewViewTest {
 protected:
  void SetUp() override {
    SBVideoPreviewViewTest::SetUp();
    project = createProject(4);
    // Has to be read before the dimension is changed; afterwards it would come out as 1 and the
    // cells would keep their old size.
    const double scale = 96 / project->dimension().width();
    project->setDimension(QSizeF(96, 96));
    for (const auto& clip : project->sortedClips()) {
      const QRectF f = clip->frame();
      clip->setFrame(QRectF(f.topLeft() * scale, f.size() * scale));
    }
    // Longer than the takes reviewed below, so that a review lasting as long as the project can be
    // told from one lasting as long as its take.
    project->setDuration(5);
    settle();
    clips = project->sortedClips();
  }

  QUrl inHome(const QString& name) const { return QUrl::fromLocalFile(home.path() + "/" + name); }
  // A video of one colour per second.
  QUrl colouredVideo(const QUrl& location, const QList<QColor>& perSecond) {
    testsupport::VideoSpec spec{.size = {96, 96}, .frameColours = {}, .framesPerSecond = 30};
    for (const QColor& colour : perSecond) spec.frameColours << QList<QColor>(30, colour);
    // A key frame every 30 frames puts one at the start of each colour.
    spec.keyFrameInterval = 30;
    testsupport::writeVideoFile(location.toLocalFile(), spec);
    return location;
  }
  // A tone on one channel only, so that each take can be heard apart.
  QUrl toneOnChannel(const QUrl& location, int channel, double seconds) {
    // The first channel gets 440 Hz and the second 660 Hz; the other channel is then silenced.
    testsupport::Signal tone = testsupport::sine(channel == 0 ? 440 : 660, 0.5, seconds, videoPreviewViewRate);
    std::fill(tone.channels[1 - channel].begin(), tone.channels[1 - channel].end(), 0.0f);
    testsupport::writeAudioFile(location.toLocalFile(), tone, videoPreviewViewRate);
    return location;
  }
  // Cell 1 recorded earlier: a blue composite of `seconds` and its sound on the right.
  QVariantMap recordOtherTake(double seconds) {
    project->setVideoURL(colouredVideo(project->generateNewVideoURL(), QList<QColor>(int(seconds), Qt::blue)));
    clips[1]->setAudioURL(toneOnChannel(clips[1]->generateNewAudioURL(), 1, seconds));
    clips[1]->setDuration(seconds);
    settle();
    return {{"url", clips[1]->audioURL()}, {"volume", 1.0}, {"recordingGrid", 0}};
  }
  QVariantMap newTake(double seconds) {
    // The take under review belongs to clips[3], so the tests look for its colours at index 3.
    return {{"url", toneOnChannel(inHome("take.wav"), 0, seconds)},
            {"volume", 1.0},
            {"recordingSpotID", clips[3]->spotID()},
            {"recordingGrid", 2}};
  }
  void review(const QUrl& take, const QVariantList& entries, bool loop = false) {
    // The editor's trimmer shows the whole take.
    view->setSelectedTrimTimeRange([] { return MediaTimeRange{MediaTime::zero(), MediaTime(10, 1)}; });
    const testsupport::CompletionFlag loaded;
    view->loadRecordedPreviewVideo(take, MediaTime::zero(), MediaTime::zero(), entries, loop,
                                   [loaded] { loaded.set(); });
    ASSERT_TRUE(loaded.wait());
  }
  // The composed picture at `seconds`, at the centre of cell `index`.
  QColor shownAt(double seconds, int index) {
    const testsupport::CompletionFlag done;
    view->player()->seekToTime(MediaTime::withSeconds(seconds, 600), MediaTime::zero(), MediaTime::zero(),
                               [done](bool) { done.set(); });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return done.isSet() && view->player()->isReadyForDisplay(); },
                                          testsupport::patientWaitSeconds));
    const QImage frame = view->player()->currentFrame();
    const QPointF centre = clips[index]->frame().center() / 2;  // the preview composes at half size
    const QColor shown = frame.isNull() ? QColor() : frame.pixelColor(centre.toPoint());
    return shown;
  }
  // Left and right level (dB) of what was heard over item time [from, to) of a play started at `started`.
  std::pair<double, double> heard(double started, double from, double to) const {
    const auto played = device->playedOutput();
    const auto index = [&](double t) {
      // A sample leaves the device before it is heard, so the latency is taken off to find its
      // index. This suits only a view's first play, since the delay of that play is included, and
      // it needs kept output whose first sample is at clock time zero.
      return int((started + SBVideoPreviewView::firstPlayDelay + t - output->latency()) * videoPreviewViewRate);
    };
    return {testsupport::rmsDb(played[0], index(from), index(to)),
            testsupport::rmsDb(played[1], index(from), index(to))};
  }

  std::shared_ptr<SBVocalyneAsset> project;
  QList<std::shared_ptr<SBClipAsset>> clips;
};

TEST_F(SBVideoPreviewReviewTest, TheOnlyTakeIsReviewedInItsCellForItsOwnLength) {
  review(colouredVideo(inHome("take.mov"), {Qt::red, Qt::green}), {newTake(2)});
  EXPECT_NEAR(view->totalPlayDuration(), 2.0, 0.05) << "not the project's 5 s: no other take is recorded";
  EXPECT_TRUE(testsupport::closeTo(shownAt(0.5, 3), Qt::red, 16));
  EXPECT_TRUE(testsupport::closeTo(shownAt(1.5, 3), Qt::green, 16));

  // A file with sound only stands in for a take that has no picture. The completion must run all
  // the same, or a caller waiting for it would hang.
  const testsupport::CompletionFlag missing;
  view->loadRecordedPreviewVideo(toneOnChannel(inHome("sound.wav"), 0, 1), MediaTime::zero(), MediaTime::zero(), {},
                                 false, [missing] { missing.set(); });
  EXPECT_TRUE(missing.wait()) << "a take without video completes at once";
}

TEST_F(SBVideoPreviewReviewTest, ALoopingReviewRestartsAtOnceAndAPlainOneEndsOnce) {
  // The looping round has to come first: the end counter is not reset between the rounds, so the
  // plain round's single end would be counted against the loop.
  for (const bool loop : {true, false}) {
    view = std::make_shared<SBVideoPreviewView>(QRectF(0, 0, 320, 320));
    review(colouredVideo(inHome("take.mov"), {Qt::red}), {newTake(1)}, loop);
    view->play();
    advance(SBVideoPreviewView::firstPlayDelay + 1.0 + 0.05);
    // The clock stands still here while anything queued for the end of the take runs. The 0.1 s
    // after it then bring a looping review to about 0.15 s, within the limit of 0.3.
    testsupport::runLoopFor(0.05);
    advance(0.1);
    if (loop) {
      EXPECT_LT(view->currentTime(), 0.3) << "no half-second wait as in the editor's preview";
      EXPECT_EQ(view->player()->rate(), 1.0);
    } else {
      EXPECT_EQ(view->player()->rate(), 0.0);
    }
    EXPECT_EQ(previewEnds, loop ? 0 : 1) << loop;
    view->teardown();
  }
}

TEST_F(SBVideoPreviewReviewTest, WithOtherTakesTheReviewLastsAsTheCompositeAndTheTrimEndSilencesTheNewTakeOnly) {
  const QVariantMap other = recordOtherTake(3);
  // The new take is 4 s long and the composite 3 s, so the length expected below can only come
  // from the composite.
  review(colouredVideo(inHome("take.mov"), {Qt::red, Qt::green, Qt::red, Qt::green}), {newTake(4), other});
  EXPECT_NEAR(view->totalPlayDuration(), 3.0, 0.05);
  EXPECT_TRUE(testsupport::closeTo(shownAt(0.5, 3), Qt::red, 16)) << "the take in its cell";
  EXPECT_TRUE(testsupport::closeTo(shownAt(0.5, 1), Qt::blue, 16)) << "the composite around it";

  view->updateRecordedPreviewVideoEndTime(1.0);
  EXPECT_EQ(view->recordingGridAudioClips().size(), 1u);
  view->seekToTime(0);
  // Lets the seek settle before the start time is read, so that the time and the play belong
  // together.
  testsupport::runLoopFor(0.05);
  const double started = view->player()->masterClock()->currentTime();
  view->play();
  advance(SBVideoPreviewView::firstPlayDelay + 2.5);
  // The windows keep 0.2 s away from the start and from the trim end at 1.0, where levels are
  // changing. The left channel carries the new take and the right one the other. A sine of
  // amplitude 0.5 has an RMS level of about -9 dB, so -12 leaves 3 dB to spare.
  const auto [takeBefore, otherBefore] = heard(started, 0.2, 0.8);
  const auto [takeAfter, otherAfter] = heard(started, 1.2, 2.4);
  EXPECT_GT(takeBefore, -12);
  EXPECT_GT(otherBefore, -12);
  EXPECT_LT(takeAfter, -80) << "the new take falls silent at the trim end";
  EXPECT_GT(otherAfter, -12) << "the other take plays on";
}

TEST_F(SBVideoPreviewReviewTest, TrimmerThumbnailsShowTheComposedSecondAndTheGridAroundTheTake) {
  const QVariantMap other = recordOtherTake(3);
  review(colouredVideo(inHome("take.mov"), {Qt::red, Qt::green, Qt::red}), {newTake(3), other});
  auto cell = std::make_shared<previewtest::ThumbnailCell>(1);
  view->sbVideoTimeTrimmerControlDidRequestImageWithSize({}, cell, 1.4, true);
  // The thumbnail is not made within the call: the cell is still empty here and is filled in
  // later, on the run loop.
  EXPECT_TRUE(cell->top.isNull());
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !cell->top.isNull() && !cell->bottom.isNull(); }));
  const QImage top = cell->top.uprightBitmap();
  const QImage bottom = cell->bottom.uprightBitmap();
  // Clip frames are in the project's 96-pixel space, so this factor finds a cell's centre whatever
  // size the thumbnail has.
  const double scale = double(top.width()) / 96;
  const auto at = [&](const QImage& image, int index) {
    return image.pixelColor((clips[index]->frame().center() * scale).toPoint());
  };
  // The requested 1.4 s rounds to second 1, where the take is green.
  EXPECT_TRUE(testsupport::closeTo(at(top, 3), Qt::green, 24)) << at(top, 3).name().toStdString();
  EXPECT_TRUE(testsupport::closeTo(at(top, 1), Qt::blue, 16));
  EXPECT_TRUE(testsupport::closeTo(at(bottom, 3), Qt::green, 24)) << "the take's cell stays clear in the overlay";
  EXPECT_FALSE(testsupport::closeTo(at(bottom, 1), Qt::blue, 16)) << "the grid covers the other cells";

  auto again = std::make_shared<previewtest::ThumbnailCell>(1);
  // 0.6 s also rounds to second 1, so the picture comes from the cache within the call itself.
  // Without the last argument set, no overlay is given.
  view->sbVideoTimeTrimmerControlDidRequestImageWithSize({}, again, 0.6, false);
  EXPECT_FALSE(again->top.isNull()) << "second 1 is cached";
  EXPECT_TRUE(again->bottom.isNull());
}

// A small phone without room for heavy real-time work.
class SBVideoPreviewSmallDeviceTest : public SBVideoPreviewReviewTest {
 protected:
  void SetUp() override {
    SBVideoPreviewReviewTest::SetUp();
    QXDevice::setMainScreen({.bounds = {320, 480}, .nativeBounds = {640, 960}});
    platform::foundation::UserDefaults::standard().setBool(false,
                                                           platform::foundation::ProcessingCapability::overrideKey);
  }
  void TearDown() override {
    // The override and the screen outlast a test, so both are put back before the base fixture
    // tears down; otherwise later tests would run as on a small device.
    platform::foundation::UserDefaults::standard().removeObjectForKey(
        platform::foundation::ProcessingCapability::overrideKey);
    QXDevice::setMainScreen({});
    SBVideoPreviewReviewTest::TearDown();
  }
};

TEST_F(SBVideoPreviewSmallDeviceTest, HighlightingMovesTheOneLiveChainToTheHighlightedTake) {
  recordOtherTake(2);
  clips[0]->setAudioURL(toneOnChannel(clips[0]->generateNewAudioURL(), 0, 2));
  settle();
  QList<QVariantMap> entries;
  // Of the four entries only clip 0's is built with the flag set, so the live chain has to move
  // when clip 1 is highlighted.
  for (const auto& clip : clips) entries << SBPreviewPlayerBuilder::clipAudioEntry(*clip, clip == clips[0]);
  load(project->videoURL(), entries, true);

  for (const int highlighted : {0, 1}) {
    std::vector<double> reports;
    view->highlightAudioClip(clips[highlighted], false, [&](double p) { reports.push_back(p); });
    // The handler writes to a vector that lives for one round only; waiting for the final 1.0 lets
    // the reports finish before it goes.
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return !reports.empty() && reports.back() == 1.0; })) << highlighted;
    // The rebuilt item's sources are checked on the pool: the virtual clock waits for it,
    // or a busy machine makes it ready late, and its sound, and the picture with it,
    // starts from where it was while the clock had run on.
    ASSERT_TRUE(testsupport::runLoopUntil([&] {
      return view->player()->currentItem()->status() == platform::media::PlayerItem::Status::ReadyToPlay;
    })) << highlighted;
    // Reports before the last may not go above 0.9: 1.0 is kept for the moment the work is
    // finished, which the wait above relies on.
    for (size_t i = 0; i + 1 < reports.size(); ++i) EXPECT_LE(reports[i], 0.9);
    const auto& outlines = view->overlayFrameLayer()->sublayers();
    ASSERT_EQ(outlines.size(), 1u) << "one highlight at a time";
    EXPECT_EQ(outlines[0]->frame(), clips[highlighted]->frame());
  }
  const auto& taps = view->clipAudio().audioTaps();
  ASSERT_EQ(taps.size(), size_t(clips.size()));
  // Each clip has a tap, with or without a recording, but after both highlights only clip 1 has
  // the full chain and the rest just set the volume.
  for (int i = 0; i < clips.size(); ++i) EXPECT_EQ(taps[size_t(i)]->volumeOnly(), i != 1) << i;

  // Past any delay of a first play, a whole pass of the rebuilt preview comes back to where it was.
  view->play();
  advance(SBVideoPreviewView::firstPlayDelay + 0.5);
  ASSERT_EQ(view->player()->rate(), 1.0);
  const double before = view->currentTime();
  // Playing for exactly the preview's length has to cross the wrap once and come back to the same
  // position; a preview that stopped at its end would not.
  advance(view->totalPlayDuration());
  EXPECT_NEAR(view->currentTime(), before, 0.03) << "the rebuilt preview loops on";
  EXPECT_EQ(previewEnds, 0);
}
