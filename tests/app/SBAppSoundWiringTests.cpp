/*
 * Checks the app's sound wiring by playing into a virtual device and measuring the levels and
 * frequencies it received. Setup installs the host services, then replaces their sound device and
 * the default output, and stores a take in a fresh project. The monitor tests open the input
 * screen, advance the device's own clock and measure a stretch of its output. The last test does
 * not listen to the device: it applies an effect change, exports the audio to a file and measures
 * that.
 */
#include "app/SBAppHostServices.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/ui/controls/Slider.h"
#include "studio/audio/SBInputGainMeter.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBVocalyneInputSoundOutputCell.h"
#include "studio/recording/SBVocalyneInputViewController.h"
#include "studio/render/SBVocalyneRenderer.h"
#include "tests/studio/recording/SettingsScreenTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/CompletionFlag.h"
#include "tests/support/CompletionLog.h"
#include "tests/support/VideoFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::audio::AudioPortType;

namespace {

constexpr double soundWiringRate = 48000;
// The video written in SetUp has 20 frames at 10 per second, which is these 2 s; change them
// together.
constexpr double soundWiringTakeSeconds = 2;

// The program's host services over a working project whose first cell holds a
// take of a 440 Hz tone on both channels; the sound device is virtual.
class SBAppSoundWiringTest : public settingstest::SettingsScreenTest {
 protected:
  void SetUp() override {
    SettingsScreenTest::SetUp();
    SBAppHostServices::install();
    // The program's own sound device gives way to the virtual one the test listens to.
    platform::audio::AudioSession::setDevice(device);
    platform::media::AudioOutput::setDefaultOutput(output);
    project = projecttest::freshClassicProject(soundWiringTakeSeconds);
    ASSERT_TRUE(project);
    const QUrl video = project->generateNewVideoURL();
    testsupport::writeVideoFile(
        video.toLocalFile(),
        {.size = {32, 32}, .frameColours = QList<QColor>(20, Qt::darkGray), .framesPerSecond = 10});
    project->setVideoURL(video);
    project->setDuration(soundWiringTakeSeconds);
    take = project->sortedClips().first();
    const QUrl audio = take->generateNewCAFAudioURL();
    testsupport::writeAudioFile(audio.toLocalFile(),
                                testsupport::sine(440, 0.25, soundWiringTakeSeconds, soundWiringRate), soundWiringRate);
    take->setAudioURL(audio);
    take->setDuration(soundWiringTakeSeconds);
    take->setVolume(1.0);
  }
  void TearDown() override {
    // The window gives up its root controller before the screen and its camera are released, all
    // while the default output and the base fixture are still in place.
    window->setRootViewController(nullptr);
    screen.reset();
    camera.reset();
    platform::media::AudioOutput::setDefaultOutput(nullptr);
    SettingsScreenTest::TearDown();
  }

  // Left and right level of what the device played between the two device times.
  std::pair<double, double> played(double from, double to) const {
    // Seconds become sample indices at the fixed rate, so 0.5 s is frame 24000. Both channels are
    // read without a check: call this only after the device has played stereo sound.
    const auto sound = device->playedOutput();
    const auto at = [](double seconds) { return int(std::lround(seconds * soundWiringRate)); };
    return {testsupport::rms(sound[0], at(from), at(to)), testsupport::rms(sound[1], at(from), at(to))};
  }

  std::shared_ptr<platform::audio::DeviceAudioOutput> output = std::make_shared<platform::audio::DeviceAudioOutput>(
      device, platform::media::AudioOutputFormat{soundWiringRate, 2, 480});
  std::shared_ptr<SBVocalyneAsset> project;
  std::shared_ptr<SBClipAsset> take;
  // Opens the screen and waits until its monitor mix, holding `takesInMix` takes, is ready.
  void openInputScreen(bool monitorOn, size_t takesInMix = 1);
  // Whether the next half second played the microphone's 1 kHz tone.
  bool microphoneHeard() {
    // The first 0.1 s is skipped, so the 0.5 s advance leaves 0.4 s to measure, or 19200 frames.
    const double from = device->currentTime() + 0.1;
    device->advance(0.5);
    const auto played = device->playedOutput();
    // Until the device has played again after a change of its format, it has no channels.
    if (played.empty()) return false;
    const std::vector<float>& left = played[0];
    const int start = int(std::lround(from * soundWiringRate));
    const int end = std::min<int>(int(left.size()), int(std::lround(device->currentTime() * soundWiringRate)));
    // The pitch tells the microphone from the 440 Hz take. A sine of amplitude 0.5 has an RMS of
    // about 0.35, so the limit of 0.2 allows some loss but rejects near silence.
    return end > start && std::abs(testsupport::measuredFrequency(left, soundWiringRate, start, end) - 1000) < 20 &&
           testsupport::rms(left, start, end) > 0.2;
  }
  void feedMicrophoneTone() {
    // The channel is ignored, so they all get the same tone. The phase comes from the frame number
    // and the rate passed in, which keeps the tone at 1000 Hz whatever the rate: at 48000, frame
    // 12 is a quarter turn and gives 0.5.
    device->feedSignal([](int, long long frame, double rate) {
      return static_cast<float>(0.5 * std::sin(2 * M_PI * 1000 * double(frame) / rate));
    });
  }
  std::pair<double, double> listen(double seconds) {
    // Skipping 0.1 s keeps sound from before a change just made out of the measured level.
    const double from = device->currentTime() + 0.1;
    device->advance(seconds);
    return played(from, device->currentTime());
  }

  std::shared_ptr<SBCameraView> camera;
  std::shared_ptr<SBVocalyneInputViewController> screen;
};

// The input/output screen as the camera screen opens it, with headphones plugged in.
void SBAppSoundWiringTest::openInputScreen(bool monitorOn, size_t takesInMix) {
  // Volumes of 1 and centred pans give a neutral start, so a difference heard later comes from
  // what the test changes. A failed assertion here only returns from this helper, which is why
  // callers wrap it in ASSERT_NO_FATAL_FAILURE.
  plugHeadphones();
  settings.setMetronomePlayOnRecord(false);
  settings.setMusicPlayOnRecord(false);
  settings.setInputMonitorOn(monitorOn);
  settings.setAudioInputMultiplier(1.0);
  settings.setAudioInputPan(0);
  settings.setAudioMonitorRecordedClipVolume(1.0);
  settings.setAudioMonitorRecordedClipPan(0);
  SBCameraView::setupAudioSession();
  camera = std::make_shared<SBCameraView>();
  screen = SBVocalyneInputViewController::create();
  screen->setCameraView(camera);
  screen->setActiveChannelLayout(camera->activeChannelLayout());
  show(screen);
  // The player may not exist yet, so it is checked before its item is read. The tap count must
  // match exactly: a muted take gets no tap, so the empty mix waits for 0.
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    const SBInputGainMeter& meter = screen->inputGain();
    const auto item = meter.player() ? meter.player()->currentItem() : nullptr;
    return meter.monitorTaps().size() == takesInMix && item &&
           item->status() == platform::media::PlayerItem::Status::ReadyToPlay;
  })) << "the mix is ready with its takes";
}

TEST_F(SBAppSoundWiringTest, TheInputScreensMonitorMixPlaysTheTakesUnderTheVideoSoundRow) {
  ASSERT_NO_FATAL_FAILURE(openInputScreen(false));

  platform::ui::TableView& rows = screen->inputView().inputTableView();
  // The row is brought into view and laid out first, so that the table has a cell for it to hand
  // over.
  rows.scrollToRow({SBVocalyneInputViewController::videoVolumeSection, 0},
                   platform::ui::TableView::ScrollPosition::Middle, false);
  rows.layoutIfNeeded();
  auto* videoSound = dynamic_cast<SBVocalyneInputSoundOutputCell*>(
      rows.cellForRow({SBVocalyneInputViewController::videoVolumeSection, 0}));
  ASSERT_NE(videoSound, nullptr);

  const auto [left, right] = listen(0.5);
  EXPECT_GT(left, 0.1) << "the take is heard";
  EXPECT_NEAR(right / left, 1, 0.05);

  // The value is set from code, so ValueChanged is sent explicitly, as a person's drag would. Half
  // the maximum should halve the level, within 0.05.
  videoSound->outputSlider().setValue(videoSound->outputSlider().maximumValue() / 2);
  videoSound->outputSlider().sendActions(platform::ui::ValueChanged);
  const auto [halfLeft, halfRight] = listen(0.5);
  EXPECT_NEAR(halfLeft / left, 0.5, 0.05) << "the slider sets the take's level";

  ASSERT_TRUE(driver.tap(videoSound->leftEarOutputButton()));
  const auto [leftOnlyLeft, leftOnlyRight] = listen(0.5);
  // The slider is still at half, so the comparison is with the half-level figures and not with the
  // first ones.
  EXPECT_LT(leftOnlyRight, halfRight * 0.05) << "the left-ear button takes it off the right";
  EXPECT_GT(leftOnlyLeft, halfLeft * 0.5);
  EXPECT_EQ(settings.audioMonitorRecordedClipPan(), -1);
}

TEST_F(SBAppSoundWiringTest, TheMicrophoneMonitorStartsAgainAfterTheHardwareChangesItsConfiguration) {
  feedMicrophoneTone();
  ASSERT_NO_FATAL_FAILURE(openInputScreen(true));
  screen->inputGain().setVideoClipVolume(0);  // the microphone alone
  device->clearPlayedOutput();
  ASSERT_TRUE(microphoneHeard()) << "the monitor plays the microphone";

  device->changeConfiguration();
  device->clearPlayedOutput();
  // Polling moves the device on by another 0.5 s each time, which gives the monitor further
  // stretches in which to come back; until the device has played again microphoneHeard() just
  // answers false.
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return microphoneHeard(); }))
      << "and plays it again once the hardware has changed its format";
}

// A project with no take to hear (here its only take is muted) leaves the looping
// monitor mix with nothing in it; the screen still opens and monitors the microphone.
TEST_F(SBAppSoundWiringTest, TheInputScreenOpensOverAnEmptyMonitorMix) {
  take->setVolume(0);
  feedMicrophoneTone();
  ASSERT_NO_FATAL_FAILURE(openInputScreen(true, 0));
  device->clearPlayedOutput();
  EXPECT_TRUE(microphoneHeard());
}

TEST_F(SBAppSoundWiringTest, AnEffectChangeIsRenderedAndTheAudioExportCarriesIt) {
  take->setPan(-1);  // hard left: the right channel falls silent
  ASSERT_TRUE(take->audioChanged());
  const testsupport::CompletionFlag applied;
  // Progress may be reported more than once; only a value of 1 or more marks the end, here and in
  // the export below.
  SBVocalyneVideoView::applyAudioChangesWithCompletion([applied](double p) {
    if (p >= 1) applied.set();
  });
  ASSERT_TRUE(applied.wait());
  EXPECT_FALSE(take->audioChanged()) << "the change is no longer pending";

  const QString exported = home.path() + "/export.m4a";
  const testsupport::CompletionLog<std::optional<platform::foundation::Error>> ends;
  auto renderer = SBVocalyneRenderer::create();
  renderer->renderAudioToURL(QUrl::fromLocalFile(exported), false,
                             [ends](const std::optional<platform::foundation::Error>& error, double p) {
                               if (p >= 1) ends.add(error);
                             });
  ASSERT_TRUE(ends.waitForSize(1));
  const std::optional<platform::foundation::Error> failure = ends.last();
  ASSERT_FALSE(failure) << failure->description().toStdString();
  const testsupport::AudioFile sound = testsupport::readAudioFile(exported);
  ASSERT_EQ(sound.signal.channels.size(), 2u);
  const double left = testsupport::rms(sound.signal.channels[0]);
  EXPECT_GT(left, 0.1);
  // The limit is 1% of the left level: a left of 0.15 allows 0.0015 on the right, which leaves
  // room for the residue of a lossy encoding.
  EXPECT_LT(testsupport::rms(sound.signal.channels[1]), left * 0.01) << "the pan reached the export";
}

}  // namespace
