/*
 * Feeds a 1 kHz tone to a simulated microphone and checks what SBInputMonitor plays and what
 * SBInputGainMeter reports and stores. Time moves in separate ways: device->advance renders audio,
 * the VirtualTimerClock fires the meter's reports, and route changes need the run loop to turn. A
 * test therefore has to advance the device before it reads a peak or a level.
 */
#include "platform/foundation/Timer.h"
#include "studio/audio/SBInputGainMeter.h"
#include "studio/audio/SBInputMonitor.h"
#include "studio/common/SBVocalyneSettings.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/NullAudioSession.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using platform::audio::AudioPortType;
using testsupport::port;

namespace {

constexpr double inputMonitorDeviceRate = 48000;
// RMS level of a sine with amplitude 0.5: 0.5/√2 = 0.354, or about -9.03 dB.
const double inputMonitorToneDb = 20 * std::log10(0.5 / std::sqrt(2));

class SBInputMonitorTest : public testsupport::NullAudioSessionTest {
 protected:
  void SetUp() override {
    session().setPreferredSampleRate(inputMonitorDeviceRate, nullptr);
    session().setActive(true, nullptr);
    device->setOutputs({port(AudioPortType::Headphones, "Headphones", 2)});
    device->feedSignal([](int, long long frame, double rate) {
      return float(0.5 * std::sin(2 * std::numbers::pi * 1000 * frame / rate));
    });
  }

  // The last `seconds` of what each output channel played.
  std::vector<std::vector<float>> heard(double seconds) const {
    auto played = device->playedOutput();
    // At least `seconds` must have been played already, or the start of the kept range would lie
    // before the beginning of the channel.
    for (auto& channel : played) channel.erase(channel.begin(), channel.end() - long(seconds * inputMonitorDeviceRate));
    return played;
  }

  // The side that is not chosen holds a constant rather than zeros, so the comparison is with that
  // exact value.
  static bool carriesOnlyTheOffset(const std::vector<float>& samples) {
    return std::all_of(samples.begin(), samples.end(), [](float s) { return s == SBInputMonitor::silentSideValue; });
  }
};

}  // namespace

TEST_F(SBInputMonitorTest, PlaysTheMicrophoneOnTheChosenSidesAtItsMultiplier) {
  struct Case {
    int panning;
    bool left, right;
  };
  for (const Case& c : {Case{-1, true, false}, Case{0, true, true}, Case{1, false, true}}) {
    SCOPED_TRACE(c.panning);
    SBInputMonitor monitor;
    monitor.setMultiplier(0.5);
    monitor.setPanning(c.panning);
    ASSERT_TRUE(monitor.setupAndStartMonitor(true));
    // Half a second is played but only the last 0.4 s judged, which leaves out the start-up.
    device->advance(0.5);
    monitor.stop();
    const auto output = heard(0.4);
    for (int side = 0; side < 2; ++side) {
      if (side == 0 ? c.left : c.right) {
        // A multiplier of 0.5 takes off 6.02 dB, so about -15.05 dB is expected.
        EXPECT_NEAR(testsupport::rmsDb(output[side]), inputMonitorToneDb - 6.02, 0.05) << "side " << side;
        EXPECT_NEAR(testsupport::measuredFrequency(output[side], inputMonitorDeviceRate), 1000, 1) << "side " << side;
      } else {
        EXPECT_TRUE(carriesOnlyTheOffset(output[side])) << "side " << side;
      }
    }
    // Without this the next case would add its output to that of the one before.
    device->clearPlayedOutput();
  }
}

// Switching monitoring off mutes the chosen side to true zeros, while the other side keeps its
// constant. The peak is taken from the microphone signal, so it still reads the tone's 0.5.
TEST_F(SBInputMonitorTest, WithMonitoringOffPlaysSilenceYetMeasuresThePeak) {
  SBInputMonitor monitor;
  monitor.setMultiplier(1);
  monitor.setPanning(-1);
  monitor.setComputePower(true);
  ASSERT_TRUE(monitor.setupAndStartMonitor(false));
  device->advance(0.2);
  const auto output = heard(0.1);
  EXPECT_TRUE(std::all_of(output[0].begin(), output[0].end(), [](float s) { return s == 0; }));
  EXPECT_TRUE(carriesOnlyTheOffset(output[1]));
  EXPECT_NEAR(monitor.peakPower(), 0.5, 1e-3);

  // Switching the measurement off and on starts the next reading from 0.
  monitor.setComputePower(false);
  monitor.setComputePower(true);
  EXPECT_EQ(monitor.peakPower(), 0);
}

TEST_F(SBInputMonitorTest, ServesARequestLargerThanFourThousandFramesWhole) {
  // 7200 frames at 48 kHz are 0.15 s, so the 0.3 s played below make exactly two requests. The
  // session is activated again so that the preferred duration takes effect.
  session().setPreferredIOBufferDuration(7200 / inputMonitorDeviceRate, nullptr);
  session().setActive(true, nullptr);
  ASSERT_EQ(session().framesPerBuffer(), 7200);
  SBInputMonitor monitor;
  monitor.setMultiplier(1);
  ASSERT_TRUE(monitor.setupAndStartMonitor(true));
  device->advance(0.3);
  const auto output = heard(0.3);
  for (int block = 0; block < 2; ++block) {
    // The stretch past the first 4096 frames of each request is as loud as the rest.
    EXPECT_NEAR(testsupport::rmsDb(output[0], block * 7200 + 4200, block * 7200 + 7100), inputMonitorToneDb, 0.1)
        << block;
  }
}

TEST_F(SBInputMonitorTest, MeterLevelsSpanSixtyDecibelsBelowToSixAbove) {
  struct Case {
    float peak;
    double level;
  };
  for (const Case& c : {Case{1.0f, 10.0 / 11}, Case{0.001f, 0}, Case{0, 0},
                        Case{0.5f, (20 * std::log10(0.5) + 60) / 66}, Case{4.0f, 1}, Case{1e-5f, 0}}) {
    EXPECT_NEAR(SBInputGainMeter::levelForPeak(c.peak), c.level, 1e-6) << c.peak;
  }
}

TEST_F(SBInputMonitorTest, MeterReportsTheMicrophonesLevelEveryPeriod) {
  platform::foundation::VirtualTimerClock clock;
  SBInputGainMeter meter(0.03);
  ASSERT_TRUE(meter.inputMonitor().setupAndStartMonitor(false));
  std::vector<double> levels;
  meter.beginAudioMeteringWithCallback([&](double level) { levels.push_back(level); });
  // The audio comes first: the reports fire only when the clock moves, and by then a peak has to
  // be there. In 0.1 s they fall at 0.03, 0.06 and 0.09 s.
  device->advance(0.1);
  clock.advanceBy(0.1);
  ASSERT_EQ(levels.size(), 3u) << "one report each 0.03 s";
  EXPECT_NEAR(levels.back(), SBInputGainMeter::levelForPeak(0.5f), 1e-3);

  meter.endAudioMetering();
  clock.advanceBy(0.1);
  // After endAudioMetering the clock may run on without a report, and the monitor stops measuring
  // peaks.
  EXPECT_EQ(levels.size(), 3u);
  EXPECT_FALSE(meter.inputMonitor().computePower());
}

TEST_F(SBInputMonitorTest, MeterStoresItsControlsAndAppliesThemToTheMonitorAndSession) {
  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  SBInputGainMeter meter(0.03);
  meter.setGain(0.4);
  // A negative multiplier is raised to 0, both in the stored setting and in the monitor.
  meter.setMultiplier(-2);
  meter.setInputPan(1);
  meter.setMonitorOn(true);
  EXPECT_FLOAT_EQ(settings.audioInputGain(), 0.4f);
  EXPECT_FLOAT_EQ(session().inputGain(), 0.4f);
  EXPECT_EQ(settings.audioInputMultiplier(), 0);
  EXPECT_EQ(meter.inputMonitor().multiplier(), 0);
  EXPECT_EQ(meter.inputMonitor().panning(), 1);
  EXPECT_TRUE(meter.inputMonitor().monitor());

  // A session that cannot set the gain still stores it.
  device->setInputGainSettable(false);
  meter.setGain(0.9);
  EXPECT_FLOAT_EQ(settings.audioInputGain(), 0.9f);
  // The session keeps the 0.4 from before, while the setting has moved on to 0.9.
  EXPECT_FLOAT_EQ(session().inputGain(), 0.4f);
}

TEST_F(SBInputMonitorTest, OnTheBuiltInSpeakerTheMeteredMonitorFallsSilent) {
  SBVocalyneSettings::sharedSettings().setInputMonitorOn(true);
  SBInputGainMeter meter(0.03);
  meter.setMultiplier(1);
  meter.beginAudioMeteringWithCallback([](double) {});

  device->setOutputs({port(AudioPortType::BuiltInSpeaker, "Speaker", 2)});
  // Lets the route change reach the meter before the device renders again. The 0.1 s then played
  // is exactly what heard(0.1) returns, so no sound from the earlier route is measured.
  testsupport::runLoopFor(0.05);
  device->advance(0.1);
  EXPECT_LT(testsupport::rmsDb(heard(0.1)[0]), -100);

  // Going back to headphones has to bring the microphone back at full level without another call
  // to the meter.
  device->setOutputs({port(AudioPortType::Headphones, "Headphones", 2)});
  testsupport::runLoopFor(0.05);
  device->advance(0.1);
  EXPECT_NEAR(testsupport::rmsDb(heard(0.1)[0]), inputMonitorToneDb, 0.1);
}
