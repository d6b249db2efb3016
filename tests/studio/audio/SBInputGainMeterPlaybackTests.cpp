/*
 * Plays the monitor mix of SBInputGainMeter into a simulated output device and measures what was
 * heard. A test stores its settings, names the project's clips with withProject, loads a meter and
 * then moves the device clock with play; onsets and level read the recorded output. Settings and
 * clips must be in place before load, because the mix is built from them there. Settings, default
 * output and host hooks are shared by the whole process, so SetUp sets what the tests rely on and
 * TearDown takes output and hooks away again.
 */
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/PlayerLooper.h"
#include "studio/audio/SBAudioTapProcessor.h"
#include "studio/audio/SBInputGainMeter.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/CompletionLog.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"

#include <cmath>

using namespace platform::media;
using platform::audio::AudioPortType;

namespace {

constexpr double inputGainMeterPlaybackRate = 48000;

class MonitorMixTest : public testsupport::NullAudioSessionTest {
 protected:
  void SetUp() override {
    // Headphones come first because the mix does not start on the built-in speaker.
    device->setOutputs({testsupport::port(AudioPortType::Headphones, "Headphones")});
    AudioOutput::setDefaultOutput(std::make_shared<platform::audio::DeviceAudioOutput>(
        device, AudioOutputFormat{inputGainMeterPlaybackRate, 2, 480}));
    settings().setAudioMonitorMetronomeVolume(1.0);
    settings().setAudioMonitorRecordedClipVolume(1.0);
    settings().setAudioMonitorMetronomePan(0);
    settings().setAudioMonitorRecordedClipPan(0);
    settings().setInputMonitorOn(false);
  }
  void TearDown() override {
    AudioOutput::setDefaultOutput(nullptr);
    SBHostServices::install({});
  }

  static SBVocalyneSettings& settings() { return SBVocalyneSettings::sharedSettings(); }

  // `seconds` of silence with a 10 ms burst of 1 kHz at each of `clicks` (seconds).
  QUrl clickFile(const QString& name, double seconds, const std::vector<double>& clicks) {
    testsupport::Signal signal(2, int(seconds * inputGainMeterPlaybackRate));
    for (const double at : clicks) {
      // A click is 480 frames long, and the index is not checked: each click has to start at least
      // 10 ms before the end of the file. The sine starts at 0 and passes the threshold of onsets
      // one frame later, equally for each click, so the spacing stays exact.
      for (int i = 0; i < 480; ++i) {
        const float value = 0.5f * float(std::sin(2 * M_PI * 1000 * i / inputGainMeterPlaybackRate));
        for (auto& channel : signal.channels) channel[std::size_t(at * inputGainMeterPlaybackRate) + i] = value;
      }
    }
    const QString path = home.path() + "/" + name + ".caf";
    testsupport::writeAudioFile(path, signal, inputGainMeterPlaybackRate);
    return QUrl::fromLocalFile(path);
  }

  QUrl toneFile(const QString& name, double seconds) {
    const QString path = home.path() + "/" + name + ".caf";
    testsupport::writeSineFile(path, {AudioFileType::CAF, AudioCodec::LinearPCM, inputGainMeterPlaybackRate, 2},
                               std::llround(seconds * inputGainMeterPlaybackRate));
    return QUrl::fromLocalFile(path);
  }

  void withProject(std::vector<SBHostServices::MonitorMixClip> clips) {
    SBHostServices::Hooks hooks;
    // The clips are captured by value, so the hook can hand out the same list whenever it is
    // asked, long after this call returned.
    hooks.monitorMixProject = [clips] { return SBHostServices::MonitorMixProject{QUrl(), clips}; };
    SBHostServices::install(hooks);
  }

  // Waits twice: for the completion handler, then for the player item to become ready, because
  // play moves only the device clock and does not turn the run loop. A failed ASSERT leaves just
  // this helper, not the test that called it.
  void load(SBInputGainMeter& meter) {
    const testsupport::CompletionLog<QVariant> loaded;
    meter.loadPlaybackAudioWithCompletionHandler([loaded](const QVariant& value) { loaded.add(value); });
    ASSERT_TRUE(loaded.waitForSize(1));
    // An invalid QVariant is what the handler gets when loading succeeded.
    EXPECT_FALSE(loaded.last().isValid());
    ASSERT_TRUE(testsupport::runLoopUntil(
        [&] {
          const auto item = meter.player()->currentItem();
          return item && item->status() == PlayerItem::Status::ReadyToPlay;
        },
        testsupport::patientWaitSeconds));
  }

  void play(double seconds) {
    // The small margin absorbs the rounding of the repeated 0.01, which could otherwise add one
    // step too many.
    for (double t = 0; t < seconds - 1e-9; t += 0.01) device->advance(0.01);
  }

  // Seconds (device clock) at which the left channel wakes from 50 ms of silence.
  std::vector<double> onsets() const {
    const auto played = device->playedOutput();
    std::vector<double> found;
    // Starts far above the 50 ms limit so that a sound in the very first frame counts as an onset.
    long long quiet = 1 << 30;
    for (long long i = 0; i < (long long)played[0].size(); ++i) {
      if (std::abs(played[0][i]) > 1e-3f) {
        // 50 ms are 2400 samples. The few quiet samples at each zero crossing inside a click stay
        // far below that, so one click gives one onset.
        if (quiet > inputGainMeterPlaybackRate * 0.05) found.push_back(double(i) / inputGainMeterPlaybackRate);
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    return found;
  }

  double level(double from, double to) const {
    // Nothing rendered after the last stream closed: that stretch is silent.
    std::vector<float> played = device->playedOutput()[0];
    played.resize(std::max<std::size_t>(played.size(), std::size_t(std::lround(to * inputGainMeterPlaybackRate))),
                  0.0f);
    return testsupport::rms(played, int(std::lround(from * inputGainMeterPlaybackRate)),
                            int(std::lround(to * inputGainMeterPlaybackRate)));
  }
};

TEST_F(MonitorMixTest, TheMetronomeLoopIsRepeatedToTheTakeLengthAndTheMixLoops) {
  settings().setMetronomePlayOnRecord(true);
  settings().setMusicPlayOnRecord(false);
  settings().setMetronomeAudioURL(clickFile("loop", 1.0, {0.0}));
  settings().setRecordingInterval(2.5);  // three copies of the one-second loop
  withProject({});
  SBInputGainMeter meter(0.03);
  load(meter);
  // The clicks fall at 0 to 7 s, eight in all, and the three-second mix starts over at 3 and 6 s.
  // Checking the spacing to within one sample therefore covers both joins as well.
  play(7.25);

  ASSERT_TRUE(meter.looper());
  EXPECT_EQ(meter.looper()->loopCount(), 2) << "a three-second mix played for seven seconds";
  const auto heard = onsets();
  ASSERT_EQ(heard.size(), 8u);
  // The mix starts at once, so its first click is heard an output latency short.
  for (std::size_t i = 2; i < heard.size(); ++i)
    EXPECT_NEAR(heard[i] - heard[i - 1], 1.0, 1.0 / inputGainMeterPlaybackRate) << i;
  // The project has no clips, so the metronome's tap is the only one.
  ASSERT_EQ(meter.monitorTaps().size(), 1u);
  EXPECT_TRUE(meter.metronomeTap()->isMetronome());
}

TEST_F(MonitorMixTest, WithoutALoopFileClicksFallOnEveryBeatUpToTheBarThatReachesTheInterval) {
  settings().setMetronomePlayOnRecord(true);
  settings().setMusicPlayOnRecord(false);
  // The URL is set but no file exists there, which makes the meter produce the clicks itself.
  settings().setMetronomeAudioURL(QUrl::fromLocalFile(home.path() + "/missing.caf"));
  settings().setMetronomeBPM(100);
  settings().setMetronomeSignature(3);
  // At 100 BPM a beat lasts 0.6 s and a bar of three 1.8 s. One bar falls short of 2.0 s, so two
  // are made: six clicks, at 0 to 3.0 s.
  settings().setRecordingInterval(2.0);  // bars end at 1.8 and 3.6 s
  withProject({});
  SBInputGainMeter meter(0.03);
  load(meter);
  // Stops 10 ms before the mix would loop at 3.6 s and add a seventh click.
  play(3.59);
  const auto heard = onsets();
  ASSERT_EQ(heard.size(), 6u);
  for (std::size_t i = 2; i < heard.size(); ++i)
    EXPECT_NEAR(heard[i] - heard[i - 1], 0.6, 2.0 / inputGainMeterPlaybackRate) << i;
}

TEST_F(MonitorMixTest, ABackingSongTakesTheGuidesPlaceAndTheMetronomeSlider) {
  settings().setMetronomePlayOnRecord(true);
  settings().setMetronomeAudioURL(clickFile("loop", 1.0, {0.0}));
  settings().setMusicPlayOnRecord(true);
  settings().setMusicSongURL(toneFile("song", 4));
  settings().setMusicVolume(1.0);
  settings().setMusicStartTime(0);
  settings().setRecordingInterval(3.0);
  withProject({});
  SBInputGainMeter meter(0.03);
  load(meter);
  play(1.0);
  // The level changes at 1.0 s during playback; the windows compared below, 0.2 to 0.9 and 1.2 to
  // 1.9 s, both stay clear of the change.
  meter.setMetronomeVolume(0.5);
  play(1.0);
  EXPECT_GT(level(0.2, 0.9), 0.1) << "the song plays";
  EXPECT_EQ(onsets().size(), 1u) << "and no click breaks its silence-free run";
  EXPECT_NEAR(level(1.2, 1.9) / level(0.2, 0.9), 0.5, 0.02) << "the metronome slider sets the song's level";
  // The song sits in the metronome's tap, so that tap must not run in metronome mode.
  EXPECT_FALSE(meter.metronomeTap()->isMetronome());
}

TEST_F(MonitorMixTest, OnTheBuiltInSpeakerTheMixWaitsForHeadphones) {
  device->setOutputs({testsupport::port(AudioPortType::BuiltInSpeaker, "Speaker")});
  settings().setMetronomePlayOnRecord(false);
  settings().setMusicPlayOnRecord(false);
  // Of the three clips, one has volume 0 and one has no file; neither gets a tap.
  withProject({{1.0, toneFile("take", 2)}, {0.0, toneFile("muted", 2)}, {1.0, QUrl()}});
  SBInputGainMeter meter(0.03);
  load(meter);
  EXPECT_EQ(meter.monitorTaps().size(), 1u) << "only the clip with sound and volume";
  EXPECT_EQ(meter.player()->rate(), 0.0);

  // Metering has to run before the route changes, since the meter is to start the player by itself
  // once headphones appear.
  meter.beginAudioMeteringWithCallback([](double) {});
  device->setOutputs({testsupport::port(AudioPortType::Headphones, "Headphones")});
  // The route change takes effect through the run loop, hence the wait.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return meter.player()->rate() == 1.0; }));
  // Ending the metering also releases the player.
  meter.endAudioMetering();
  EXPECT_EQ(meter.player(), nullptr);
}

}  // namespace
