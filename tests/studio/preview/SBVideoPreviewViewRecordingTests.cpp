// The record preview driven by a real camera view on the synthetic camera and
// microphone, everything on the null device's virtual clock.
#include "platform/audio/AudioSession.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/capture/CaptureDeviceDiscovery.h"
#include "platform/capture/CaptureSession.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Clock.h"
#include "platform/media/MediaClock.h"
#include "platform/media/Player.h"
#include "platform/ui/render/Renderer.h"
#include "studio/audio/SBAudioTapProcessor.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/preview/SBVideoPreviewView.h"
#include "studio/project/SBClipAsset.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBRecordPreviewTiming.h"
#include "tests/studio/preview/CameraWithRecordPreview.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/ImageProbe.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"
#include "tests/support/SyntheticCapture.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::capture::CaptureSession;
using platform::media::AudioOutput;
using platform::media::AudioOutputFormat;
using platform::media::MediaClock;
using platform::media::MediaTime;

namespace {

constexpr double videoPreviewViewRecordingRate = 48000;
// Long enough for the count-in from 3 s, the take from 5 s and the ninth click at 7 s.
constexpr double projectLength = 8;
// Pictures are rendered at a quarter of the view's size, so project coordinates must be multiplied
// by this before they are used on a rendered image.
constexpr double renderScale = 0.25;

bool isDiscRed(const QColor& pixel) { return pixel.red() > 150 && pixel.green() < 100 && pixel.blue() < 100; }
bool isWhite(const QColor& pixel) { return pixel.red() > 200 && pixel.green() > 200 && pixel.blue() > 200; }

class SBVideoPreviewViewRecordingTest : public testsupport::NullAudioSessionTest {
 protected:
  // Settings, audio route, session and default output are all in place before the last line opens
  // the camera and its preview. At 120 bpm and four beats to the bar, a beat lasts 0.5 s and the
  // count-in 2 s.
  void SetUp() override {
    project = projecttest::freshClassicProject(projectLength);
    ASSERT_TRUE(project);
    auto& settings = SBVocalyneSettings::sharedSettings();
    settings.setMetronomePlayOnRecord(true);
    settings.setMetronomeBPM(120);
    settings.setMetronomeSignature(4);
    settings.setUseCountDownTimerForRecord(true);
    settings.setUseFasterRecordPath(false);
    settings.setInputMonitorOn(false);

    // Headphones: the preview is heard while recording.
    device->setOutputs({testsupport::port(platform::audio::AudioPortType::Headphones, QStringLiteral("Headphones"))});
    device->setLatencies(0.002, 0.005);
    SBCameraView::setupAudioSession();
    session().setPreferredSampleRate(videoPreviewViewRecordingRate, nullptr);
    session().setPreferredIOBufferDuration(1024 / videoPreviewViewRecordingRate, nullptr);
    session().setActive(true, nullptr);
    AudioOutput::setDefaultOutput(output);
    std::tie(camera, preview) = previewtest::openCameraWithRecordPreview(project->dimension());
  }
  void TearDown() override {
    // The camera and preview are closed while the default output is still set, and only then is
    // the output withdrawn.
    previewtest::closeCameraWithRecordPreview({camera, preview});
    AudioOutput::setDefaultOutput(nullptr);
    SBAsset::reloadManagedObjectContext();
  }

  QRectF cell(int index) const { return project->clipAssetAtIndex(index)->frame(); }
  const CaptureSession& capture() const { return *camera->captureSession(); }

  void load() {
    // The callback gets a copy of the flag, and the copies share their state, so the wait below
    // sees what the callback sets.
    const testsupport::CompletionFlag ready;
    // Cell 1 is the recording cell in every test that calls load(); tests that move the camera go
    // to cell 2.
    camera->loadWithPreview(preview, cell(1), [ready](bool done) { ready.set(done); });
    ASSERT_TRUE(ready.wait());
    ASSERT_TRUE(preview->isPreviewing());
  }
  // Starts a take and runs the clock until the preview has been told when to play.
  void startTake() {
    camera->startRecording();
    // The device's clock is virtual and moves only when advanced, so waiting for the recording to
    // begin means driving it here.
    ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), 3, 0.01, [&] { return camera->isRecording(); }));
    ASSERT_TRUE(preview->isRecordingPreview());
  }
  // Runs the clock until the preview's item reaches `itemTime`.
  void advanceToItemTime(double itemTime) {
    ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), 10, 0.01, [&] {
      // Stops at the first step at or past the time, so the item may be slightly beyond it. Time
      // does not run backwards here: asking for an earlier moment finds the condition already met.
      return preview->player()->currentTime().seconds() >= itemTime;
    })) << itemTime;
  }
  QImage render() const { return platform::ui::Renderer::image(*preview, renderScale); }
  // The picture of a cell of the project, as rendered.
  QImage cellPicture(const QImage& rendered, int index) const {
    const QRectF area = cell(index);
    // The inset of 4 pixels on each side keeps borders and blended edges of neighbouring cells out
    // of the picture.
    return rendered.copy(
        QRectF(area.topLeft() * renderScale, area.size() * renderScale).toRect().adjusted(4, 4, -4, -4));
  }
  // The middle of the count-in disc: red with the white digit when one shows.
  QImage discMiddle(const QImage& rendered) const {
    const double side = std::min(rendered.width(), rendered.height()) / 2.0;
    const QPointF centre(rendered.width() / 2.0, rendered.height() / 2.0);
    // The square's corners lie 0.35 · √2 = 0.495 of `side` from the centre, so it just fits inside
    // a circle of that diameter and holds no background from outside it. With a shorter edge of
    // 480 pixels, `side` is 240 and the square is 168 wide.
    const double half = side * 0.35;
    return rendered.copy(QRectF(centre - QPointF(half, half), QSizeF(2 * half, 2 * half)).toRect());
  }
  // Device seconds at which sound is heard waking from at least 50 ms of silence.
  std::vector<double> heardOnsets() const {
    const auto played = device->playedOutput();
    std::vector<double> found;
    // Starts as a very long silence, so a sound in the very first sample counts as an onset.
    long long quiet = 1 << 30;
    for (long long i = 0; !played.empty() && i < (long long)played[0].size(); ++i) {
      if (std::abs(played[0][i]) > 1e-4f) {
        // The limit is 2400 samples. Zero crossings within a click are far shorter and do not
        // split it, while clicks half a second apart, 24000 samples, are told apart.
        if (quiet >= videoPreviewViewRecordingRate / 20)
          found.push_back(double(i) / videoPreviewViewRecordingRate + output->latency());
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    return found;
  }

  std::shared_ptr<platform::audio::DeviceAudioOutput> output = std::make_shared<platform::audio::DeviceAudioOutput>(
      device, AudioOutputFormat{videoPreviewViewRecordingRate, 2, 480});
  std::shared_ptr<SBVocalyneAsset> project;
  std::shared_ptr<SBCameraView> camera;
  std::shared_ptr<SBVideoPreviewView> preview;
};

}  // namespace

TEST_F(SBVideoPreviewViewRecordingTest, ClicksAreHeardOnTheBeatsFromTheCountInAtTheReferenceTime) {
  load();
  // As the camera view does it: prepared at 5 s less a bar of four beats, then item time 3 s starts at a
  // reference time of a fresh clock, here one standing 1000 s ahead of the device's.
  const double itemStart = 3.0;
  const double clockOffset = 1000;
  const testsupport::CompletionFlag prepared;
  preview->prepareToRecordAtStartTime(itemStart, [prepared] { prepared.set(); });
  ASSERT_TRUE(prepared.wait());
  // The offset makes a mix-up of clocks obvious: a reference taken as device time would put the
  // clicks 1000 s away.
  auto clock = std::make_shared<MediaClock>(platform::audio::AudioSession::hostClock(), clockOffset);
  preview->setPlayerMasterClock(clock);
  // Half a second ahead, so the start lies in the future and the player can begin exactly on the
  // reference instead of late.
  const MediaTime reference = clock->time() + MediaTime::withSeconds(0.5, MediaClock::timescale);
  preview->startRecordPreviewAfter(1.5, clock, reference, itemStart, [] {});
  // The ninth click is at item time 7.0 and the next at 7.5, so stopping at 7.2 has played nine in
  // full.
  advanceToItemTime(7.2);

  const auto clicks = SBRecordPreviewTiming::metronomeClicks(120, 4, true, projectLength);
  const auto heard = heardOnsets();
  ASSERT_GE(heard.size(), 9u);
  const auto played = device->playedOutput()[0];
  for (std::size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    // Taking the offset away turns the reference into device time. If it stands at 1002.5, that is
    // 2.5 s on the device, and the click at item time 3.5 is due at 2.5 + 3.5 - 3.0 = 3.0 s.
    EXPECT_NEAR(heard[i], reference.seconds() - clockOffset + clicks[i].time - itemStart, 1.5e-3)
        << "click at item time " << clicks[i].time;
    // The latency comes off again to get back to a sample position, and 48 samples, 1 ms, skip the
    // start of the click. The frequency is then measured over 10 ms.
    const int from = int(std::lround((heard[i] - output->latency()) * videoPreviewViewRecordingRate)) + 48;
    const double frequency = testsupport::measuredFrequency(played, videoPreviewViewRecordingRate, from, from + 480);
    // The two pitches are 440 Hz apart, so a tolerance of 40 cannot confuse them. Clicks 0, 4 and
    // 8 open a bar.
    EXPECT_NEAR(frequency, clicks[i].accented ? 1760 : 1320, 40) << "the bar's first beat is the accented click";
  }
  EXPECT_DOUBLE_EQ(clicks[0].time, itemStart);
  EXPECT_DOUBLE_EQ(clicks[4].time, 5.0) << "the take starts on a bar";
}

TEST_F(SBVideoPreviewViewRecordingTest, CountInDigitsShowEachDuringItsOwnBeat) {
  load();
  startTake();
  struct Moment {
    double itemTime;
    int digit;  // 0: no disc
  };
  // Digits from 3 s (+1/120 s for the first) to 5 s, half a second each at 120 bpm.
  const Moment moments[] = {{3.0, 0}, {3.05, 4}, {3.45, 4}, {3.55, 3}, {4.05, 2}, {4.55, 1}, {4.95, 1}, {5.05, 0}};
  std::map<int, QImage> digitPictures;
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.itemTime);
    advanceToItemTime(moment.itemTime);
    const QImage middle = discMiddle(render());
    // Measured as a share of the square, so the limits hold at any render size; the digit itself
    // takes up part of the disc, which is why half is enough.
    const double red = double(testsupport::countWhere(middle, isDiscRed)) / (middle.width() * middle.height());
    if (moment.digit == 0) {
      EXPECT_LT(red, 0.3) << "no disc";
      continue;
    }
    EXPECT_GT(red, 0.5) << "the disc shows";
    const QImage digit = middle.convertToFormat(QImage::Format_RGB32);
    if (digitPictures.count(moment.digit)) {
      // Only the white pixels are compared, so the result rests on the digit and not on what is
      // around it.
      EXPECT_EQ(testsupport::countWhere(digit, isWhite), testsupport::countWhere(digitPictures[moment.digit], isWhite))
          << "the same digit through its beat";
    }
    // emplace keeps the picture already stored when a digit comes up again, so later looks are
    // compared with the first.
    digitPictures.emplace(moment.digit, digit);
  }
  ASSERT_EQ(digitPictures.size(), 4u);
  for (int a = 1; a <= 4; ++a) {
    // All six pairs have to differ; a disc stuck on one digit would pass the checks above but not
    // this one.
    for (int b = a + 1; b <= 4; ++b) EXPECT_NE(digitPictures[a], digitPictures[b]) << a << " and " << b;
  }
}

TEST_F(SBVideoPreviewViewRecordingTest, TheLiveCameraShowsInTheRecordingCellAndMovesWithIt) {
  load();
  const auto isGrey = testsupport::near(QColor(Qt::gray), 8);
  const auto liveIn = [&](int index) {
    // Two pictures 0.2 s apart: a live cell has to change between them and be less than half grey,
    // since an empty cell is drawn as still grey.
    const QImage before = cellPicture(render(), index);
    EXPECT_TRUE(testsupport::advanceCapture(*device, capture(), 0.2));
    const QImage after = cellPicture(render(), index);
    // The synthetic camera's pattern moves and counts its frames.
    return before != after && testsupport::countWhere(after, isGrey) < after.width() * after.height() / 2;
  };
  EXPECT_TRUE(liveIn(1));
  // Checked before the move, so that a live picture in this cell afterwards can only come from the
  // new frame.
  EXPECT_FALSE(liveIn(2));

  camera->updateRecordingFrame(cell(2));
  EXPECT_TRUE(liveIn(2)) << "the camera moved to the new cell";
  const QImage left = cellPicture(render(), 1);
  EXPECT_GT(testsupport::countWhere(left, isGrey), left.width() * left.height() * 9 / 10)
      << "the old cell is empty again";
}

TEST_F(SBVideoPreviewViewRecordingTest, MovingToAnotherCellMutesThatCellsTake) {
  // A take in the third cell, heard until the camera records over it.
  const auto recorded = project->clipAssetAtIndex(2);
  // The file, its URL and the volume are set on the clip before load(), because the taps are built
  // from the clips at that point.
  const QUrl file = recorded->generateNewCAFAudioURL();
  testsupport::writeAudioFile(file.toLocalFile(), testsupport::sine(440, 0.5, 4, videoPreviewViewRecordingRate),
                              videoPreviewViewRecordingRate);
  recorded->setFilteredAudioURL(file);
  recorded->setVolume(1);
  load();
  const auto taps = preview->clipAudio().audioTaps();
  // Found by the clip's spotID and not by position, so the test does not depend on the order of
  // the taps. `taps` is a local copy, which keeps the iterator valid while the camera moves.
  const auto takeTap = std::find_if(taps.begin(), taps.end(), [&](const auto& tap) {
    return tap->metadata().value(QStringLiteral("spotID")).toString() == recorded->spotID();
  });
  ASSERT_NE(takeTap, taps.end());
  EXPECT_FALSE((*takeTap)->mute());
  camera->updateRecordingFrame(cell(2));
  EXPECT_TRUE((*takeTap)->mute()) << "the cell being recorded is silent";
  camera->updateRecordingFrame(cell(1));
  // Moving away has to give the take its sound back, so the mute follows the camera and is not
  // final.
  EXPECT_FALSE((*takeTap)->mute());
}

TEST_F(SBVideoPreviewViewRecordingTest, StopLeavesThePlayerPausedAtTheStartAndSilent) {
  load();
  startTake();
  // Item time 4.0 is in the middle of the count-in, so clicks are still due when the recording is
  // stopped.
  advanceToItemTime(4.0);
  camera->stopRecording();
  // Gives work that the stop leaves to the run loop time to finish before the player is looked at.
  testsupport::runLoopFor(0.05);
  EXPECT_EQ(preview->player()->rate(), 0.0);
  EXPECT_EQ(preview->player()->currentTime().seconds(), 0.0);
  // Drops the clicks heard before the stop, so the next second holds only what came after it; a
  // metronome still running at 120 bpm would click about twice in that time.
  device->clearPlayedOutput();
  ASSERT_TRUE(testsupport::advanceCapture(*device, capture(), 1.0));
  EXPECT_TRUE(heardOnsets().empty()) << "no click after the stop";
}
