#include "platform/audio/DelayUnit.h"
#include "platform/audio/DynamicsProcessorUnit.h"
#include "platform/audio/EqualizerUnit.h"
#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/audio/ReverbUnit.h"
#include "platform/audio/TimePitchUnit.h"
#include "tests/support/AudioSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

using namespace platform::audio;
using testsupport::Signal;

namespace {

constexpr double rate = 48000;

// Renders the whole signal through the unit in blocks, as a tap would.
Signal rendered(AudioUnit& unit, Signal signal, int block = 512) {
  EXPECT_TRUE(unit.prepare(rate, int(signal.channels.size()), block));
  testsupport::renderInBlocks(signal, block,
                              [&](float* const* channels, int frames) { unit.render(channels, frames); });
  return signal;
}

// Level change in dB of a steady signal, measured over its second half.
double levelChange(AudioUnit& unit, const Signal& input) {
  Signal output = rendered(unit, input);
  int half = input.frames() / 2;
  return testsupport::rmsDb(output.channels[0], half) - testsupport::rmsDb(input.channels[0], half);
}

// The settings of a pitch slider dragged to and fro across the whole range.
int swept(int step) { return (step * 373) % 4801 - 2400; }

// The end of a drag: more settings a block at a time, then the slider at rest on
// -700 cents. Once its lag has passed, the take plays on at that pitch without a
// gap: the stretcher, catching up on the changes, never lets the primed ring run dry.
void endDrag(TimePitchUnit& pitch, const std::function<void(Signal&)>& render) {
  for (int i = 0; i < 50; ++i) {
    pitch.setParameter(TimePitchUnit::Pitch, swept(i));
    Signal block = testsupport::sine(440, 0.5, 512 / rate);
    render(block);
  }
  pitch.setParameter(TimePitchUnit::Pitch, -700);
  Signal output = testsupport::sine(440, 0.5, 1.5);
  render(output);
  const int from = pitch.latencyFrames() + int(0.3 * rate);
  EXPECT_NEAR(testsupport::measuredFrequency(output.channels[0], rate, from) / (440 * std::pow(2.0, -700.0 / 1200)), 1,
              0.005);
  EXPECT_EQ(testsupport::silentGaps(output.channels[0], rate, 0.002, from, 1.0), "");
}

}  // namespace

TEST(MultichannelMixerUnit, BalancesAndScales) {
  Signal input = testsupport::noise(0.5, 0.1);
  struct Case {
    double volume, pan, leftGain, rightGain;
  };
  for (Case c :
       {Case{1, -1, 1, 0}, Case{1, 1, 0, 1}, Case{0.5, 0, 0.5, 0.5}, Case{1, -0.5, 1, 0.5}, Case{1.2, 0, 1, 1}}) {
    MultichannelMixerUnit mixer;
    mixer.setParameter(MultichannelMixerUnit::Volume, c.volume);
    mixer.setParameter(MultichannelMixerUnit::Pan, c.pan);
    Signal output = rendered(mixer, input);
    for (int i = 0; i < input.frames(); i += 97) {
      ASSERT_FLOAT_EQ(output.channels[0][i], float(c.leftGain * input.channels[0][i])) << c.volume << " " << c.pan;
      ASSERT_FLOAT_EQ(output.channels[1][i], float(c.rightGain * input.channels[1][i])) << c.volume << " " << c.pan;
    }
  }
}

TEST(EqualizerUnit, PeakingBandCutsItsFrequencyOnly) {
  EqualizerUnit eq;
  eq.setParameter(EqualizerUnit::NumberOfBands, 1);
  eq.setBandParameter(EqualizerUnit::BypassBand, 0, 0);
  eq.setBandParameter(EqualizerUnit::FilterType, 0, EqualizerUnit::Parametric);
  eq.setBandParameter(EqualizerUnit::Frequency, 0, 1000);
  eq.setBandParameter(EqualizerUnit::Gain, 0, -12);
  eq.setBandParameter(EqualizerUnit::Bandwidth, 0, 1);
  EXPECT_NEAR(levelChange(eq, testsupport::sine(1000, 0.5, 1)), -12, 0.5);
  EXPECT_NEAR(levelChange(eq, testsupport::sine(100, 0.5, 1)), 0, 0.1);
}

TEST(EqualizerUnit, FilterTypesShapeTheSpectrum) {
  struct Case {
    int type;
    double gain, probe, minimumChange, maximumChange;
  };
  // Corner at 1 kHz; probes an octave or more away from it.
  for (Case c :
       {Case{EqualizerUnit::ButterworthLowPass, 0, 100, -0.1, 0.1},
        Case{EqualizerUnit::ButterworthLowPass, 0, 8000, -40, -30},
        Case{EqualizerUnit::ButterworthHighPass, 0, 125, -40, -30}, Case{EqualizerUnit::LowShelf, 6, 50, 5.5, 6.1},
        Case{EqualizerUnit::HighShelf, -6, 12000, -6.1, -5.5}, Case{EqualizerUnit::HighShelf, -6, 60, -0.2, 0.1}}) {
    EqualizerUnit eq;
    eq.setParameter(EqualizerUnit::NumberOfBands, 1);
    eq.setBandParameter(EqualizerUnit::BypassBand, 0, 0);
    eq.setBandParameter(EqualizerUnit::FilterType, 0, c.type);
    eq.setBandParameter(EqualizerUnit::Frequency, 0, 1000);
    eq.setBandParameter(EqualizerUnit::Gain, 0, c.gain);
    eq.setBandParameter(EqualizerUnit::Bandwidth, 0, 1);
    double change = levelChange(eq, testsupport::sine(c.probe, 0.5, 1));
    EXPECT_GE(change, c.minimumChange) << c.type << " at " << c.probe;
    EXPECT_LE(change, c.maximumChange) << c.type << " at " << c.probe;
  }
}

TEST(EqualizerUnit, BandsPastTheCountPlayNoPartAndUnknownTypesAreRefused) {
  EqualizerUnit eq;
  eq.setParameter(EqualizerUnit::NumberOfBands, 2);
  for (int band : {0, 1}) {
    eq.setBandParameter(EqualizerUnit::BypassBand, band, 0);
    eq.setBandParameter(EqualizerUnit::Gain, band, -12);
  }
  eq.setParameter(EqualizerUnit::NumberOfBands, 0);
  EXPECT_TRUE(eq.isNeutral());
  Signal input = testsupport::sine(1000, 0.5, 0.1);
  EXPECT_EQ(rendered(eq, input).channels, input.channels);

  EXPECT_FALSE(eq.setBandParameter(EqualizerUnit::FilterType, 0, 3));
  EXPECT_FALSE(eq.setBandParameter(EqualizerUnit::FilterType, 0, 1.5));
  EXPECT_EQ(eq.parameter(EqualizerUnit::FilterType), EqualizerUnit::Parametric);
}

TEST(DynamicsProcessorUnit, CompressesAndExpandsByItsCurve) {
  struct Case {
    const char* name;
    double threshold, headRoom, expansionThreshold, expansionRatio, masterGain, inputDb, expectedChange;
  };
  for (Case c : {
           // 14 dB over a -20 dB threshold at 4:1 (head room 10) comes out 3.5 dB over it.
           Case{"compressor 4:1", -20, 10, -100, 1, 0, -6, -10.5},
           Case{"below threshold", -20, 10, -100, 1, 0, -26, 0},
           // 20 dB under a -40 dB gate threshold at 1:4 comes out 80 dB under it.
           Case{"gate", 20, 40, -40, 4, 0, -60, -60},
           Case{"gate open above its threshold", 20, 40, -40, 4, 0, -20, 0},
           Case{"master gain", 20, 40, -100, 1, 6, -20, 6},
       }) {
    DynamicsProcessorUnit unit;
    unit.setParameter(DynamicsProcessorUnit::Threshold, c.threshold);
    unit.setParameter(DynamicsProcessorUnit::HeadRoom, c.headRoom);
    unit.setParameter(DynamicsProcessorUnit::ExpansionThreshold, c.expansionThreshold);
    unit.setParameter(DynamicsProcessorUnit::ExpansionRatio, c.expansionRatio);
    unit.setParameter(DynamicsProcessorUnit::MasterGain, c.masterGain);
    unit.setParameter(DynamicsProcessorUnit::AttackTime, 0.001);
    unit.setParameter(DynamicsProcessorUnit::ReleaseTime, 1);
    double amplitude = std::pow(10.0, c.inputDb / 20);
    EXPECT_NEAR(levelChange(unit, testsupport::sine(1000, amplitude, 1)), c.expectedChange, 0.5) << c.name;
  }
}

// The level the unit acted on, worked back from the gain it applied to a steady
// tone, must be the tone's peak: otherwise the thresholds move. The gate and the
// compressor run at the attack and release times of the studio's presets.
TEST(DynamicsProcessorUnit, StaticCurveActsOnTheTruePeakOfASteadyTone) {
  struct Case {
    const char* name;
    double threshold, headRoom, expansionThreshold, expansionRatio, attackRelease;
  };
  const Case compressor{"compressor 4:1", -20, 10, -100, 1, 0.03};
  const Case gate{"gate 1:4", 20, 40, -40, 4, 0.05};
  for (const Case& c : {compressor, gate}) {
    for (double frequency : {45.0, 220.0, 1000.0, 5000.0}) {
      for (double offset : {-12.0, -6.0, -2.0, 2.0, 6.0, 12.0}) {
        const bool isGate = c.expansionRatio > 1;
        const double knee = isGate ? c.expansionThreshold : c.threshold;
        const double peakDb = knee + offset;
        if (isGate == (offset > 0)) continue;  // only the side of the knee that acts
        DynamicsProcessorUnit unit;
        unit.setParameter(DynamicsProcessorUnit::Threshold, c.threshold);
        unit.setParameter(DynamicsProcessorUnit::HeadRoom, c.headRoom);
        unit.setParameter(DynamicsProcessorUnit::ExpansionThreshold, c.expansionThreshold);
        unit.setParameter(DynamicsProcessorUnit::ExpansionRatio, c.expansionRatio);
        unit.setParameter(DynamicsProcessorUnit::AttackTime, c.attackRelease);
        unit.setParameter(DynamicsProcessorUnit::ReleaseTime, c.attackRelease);
        const double change = levelChange(unit, testsupport::sine(frequency, std::pow(10.0, peakDb / 20), 1.5));
        const double detectedDb = isGate
                                      ? knee + change / (c.expansionRatio - 1)
                                      : knee - change / (1 - c.headRoom / DynamicsProcessorUnit::uncompressedHeadRoom);
        EXPECT_NEAR(detectedDb, peakDb, 0.2) << c.name << " at " << frequency << " Hz, " << peakDb << " dB";
      }
    }
  }
}

TEST(DynamicsProcessorUnit, IsNeutralOnlyWithoutCompressionExpansionOrGain) {
  DynamicsProcessorUnit unit;
  unit.setParameter(DynamicsProcessorUnit::HeadRoom, 40);
  unit.setParameter(DynamicsProcessorUnit::ExpansionThreshold, -100);
  unit.setParameter(DynamicsProcessorUnit::MasterGain, 0);
  EXPECT_TRUE(unit.isNeutral());
  unit.setParameter(DynamicsProcessorUnit::ExpansionThreshold, -40);
  EXPECT_FALSE(unit.isNeutral());
  // A head room of 0 would be an infinite ratio; the unit keeps to its range.
  unit.setParameter(DynamicsProcessorUnit::HeadRoom, 0);
  EXPECT_GT(unit.parameter(DynamicsProcessorUnit::HeadRoom), 0);
  EXPECT_FALSE(unit.setParameter(DynamicsProcessorUnit::CompressionAmount, 3));
}

TEST(EchoAndReverb, AddEnergyAfterTheDrySignalEnds) {
  const Signal burst = testsupport::withSilenceAfter(testsupport::noise(0.5, 0.2), 1.0);
  const int dryEnd = int(0.2 * rate);
  DelayUnit echo;
  echo.setParameter(DelayUnit::Decay, 50);
  ReverbUnit reverb;
  reverb.setParameter(ReverbUnit::WetDryMix, 30);
  for (AudioUnit* unit : std::initializer_list<AudioUnit*>{&echo, &reverb}) {
    EXPECT_FALSE(unit->isNeutral());
    Signal output = rendered(*unit, burst);
    for (const auto& channel : output.channels) EXPECT_GT(testsupport::rmsDb(channel, dryEnd), -40);
  }
}

TEST(DelayUnit, RepeatsAnImpulseEveryDelayWeakerEachTime) {
  DelayUnit echo;
  echo.setParameter(DelayUnit::DelayTime, 250);
  echo.setParameter(DelayUnit::Decay, 50);
  echo.setParameter(DelayUnit::DelayMix, 25);
  Signal impulse(2, int(0.8 * rate));
  impulse.channels[0][0] = impulse.channels[1][0] = 1;
  const std::vector<float> output = rendered(echo, impulse).channels[0];
  const int delay = int(0.25 * rate);
  EXPECT_FLOAT_EQ(output[0], 1);
  EXPECT_FLOAT_EQ(output[delay], 0.25f * 0.8f);
  EXPECT_FLOAT_EQ(output[2 * delay], 0.25f * 0.8f * 0.8f);
  EXPECT_EQ(testsupport::energy(output, 1, delay) + testsupport::energy(output, delay + 1, 2 * delay), 0);
}

TEST(EchoAndReverb, AreNeutralAtZero) {
  DelayUnit echo;
  ReverbUnit reverb;
  EXPECT_TRUE(echo.isNeutral());
  EXPECT_TRUE(reverb.isNeutral());
}

TEST(TimePitchUnit, OctaveUpDoublesTheFrequencyAfterAFixedLag) {
  for (auto mode : {TimePitchUnit::Mode::Live, TimePitchUnit::Mode::Offline}) {
    TimePitchUnit pitch(mode);
    pitch.setParameter(TimePitchUnit::Pitch, 1200);
    Signal output = rendered(pitch, testsupport::sine(440, 0.5, 2));
    int settled = pitch.latencyFrames() + int(0.2 * rate);
    ASSERT_LT(settled, output.frames() - int(0.5 * rate));
    EXPECT_NEAR(testsupport::measuredFrequency(output.channels[0], rate, settled), 880, 8.8);
    // Nothing comes out before the lag has passed.
    EXPECT_LT(testsupport::peakDb(output.channels[0], 0, pitch.latencyFrames() / 2), -60);
  }
}

// A listener hears the shifted note at its exact pitch, held steady: the
// fundamental over the whole note within 0.5 % of the target, and over every ten
// periods after the first 100 ms within 1 %.
TEST(TimePitchUnit, ShiftedToneHoldsItsTargetFrequency) {
  for (auto mode : {TimePitchUnit::Mode::Live, TimePitchUnit::Mode::Offline}) {
    for (double frequency : {110.0, 440.0, 2000.0}) {
      for (double cents : {-2400.0, -1200.0, -700.0, -100.0, 100.0, 700.0, 1200.0, 2400.0}) {
        const double target = frequency * std::pow(2.0, cents / 1200);
        if (target < 55 || target > 8000) continue;
        TimePitchUnit pitch(mode);
        pitch.setParameter(TimePitchUnit::Pitch, cents);
        Signal output = rendered(pitch, testsupport::sine(frequency, 0.5, 1.5, rate, 1));
        const int from = pitch.latencyFrames() + int(0.1 * rate);
        const std::string name = (mode == TimePitchUnit::Mode::Live ? "live " : "offline ") +
                                 std::to_string(int(frequency)) + " Hz " + std::to_string(int(cents)) + " cents";
        EXPECT_NEAR(testsupport::measuredFrequency(output.channels[0], rate, from) / target, 1, 0.005) << name;
        const auto windows = testsupport::windowedFrequencies(output.channels[0], rate, 10, from);
        ASSERT_FALSE(windows.empty()) << name;
        const auto [lowest, highest] = std::minmax_element(windows.begin(), windows.end());
        EXPECT_NEAR(*lowest / target, 1, 0.01) << name;
        EXPECT_NEAR(*highest / target, 1, 0.01) << name;
      }
    }
  }
}

// Raised by a small or a large interval, in the small blocks of a device and the
// large ones of a preview reader, a live take plays on without a silent gap once
// its lag has passed, at its own level and at the shifted pitch.
TEST(TimePitchUnit, LiveUpwardShiftPlaysWithoutAGapAtItsLevel) {
  for (int block : {512, 4096}) {
    for (double cents : {240.0, 700.0, 1200.0}) {
      TimePitchUnit pitch;
      pitch.setParameter(TimePitchUnit::Pitch, cents);
      const Signal input = testsupport::sine(440, 0.5, 2);
      Signal output = rendered(pitch, input, block);
      const std::vector<float>& heard = output.channels[0];
      const std::string name = std::to_string(block) + " frames " + std::to_string(int(cents)) + " cents";
      int silentRun = 0, longestSilentRun = 0;
      for (int i = pitch.latencyFrames(); i < output.frames(); ++i) {
        silentRun = heard[i] == 0.0f ? silentRun + 1 : 0;
        longestSilentRun = std::max(longestSilentRun, silentRun);
      }
      EXPECT_LT(longestSilentRun, 8) << name;
      const int from = pitch.latencyFrames() + int(0.1 * rate);
      EXPECT_NEAR(testsupport::rmsDb(heard, from) - testsupport::rmsDb(input.channels[0], from), 0, 1) << name;
      EXPECT_NEAR(testsupport::measuredFrequency(heard, rate, from) / (440 * std::pow(2.0, cents / 1200)), 1, 0.005)
          << name;
    }
  }
}

// A pitch slider dragged to and fro while a take plays, first on another thread
// and then a block at a time: each setting is prepared off the rendering thread
// and handed over, the shifter keeps up, and the last setting is heard.
TEST(TimePitchUnit, PitchDraggedWhileRenderingEndsAtTheLastSetting) {
  TimePitchUnit pitch;
  pitch.setParameter(TimePitchUnit::Pitch, 1200);
  ASSERT_TRUE(pitch.prepare(rate, 2, 512));
  const auto render = [&](Signal& signal) {
    testsupport::renderInBlocks(signal, 512,
                                [&](float* const* channels, int frames) { pitch.render(channels, frames); });
  };
  std::atomic<bool> done = false;
  std::thread renderer([&] {
    while (!done) {
      Signal tone = testsupport::sine(440, 0.5, 0.05);
      render(tone);
    }
  });
  for (int i = 0; i < 200; ++i) pitch.setParameter(TimePitchUnit::Pitch, swept(i));
  done = true;
  renderer.join();
  endDrag(pitch, render);
}

// A drag as it once came about in the test above, set at the blocks where the
// rendering thread took each setting up: after it the stretcher delivered a little
// less than it was given until the ring ran dry, and the take fell silent for a
// moment about a second after the slider had come to rest.
TEST(TimePitchUnit, PitchDraggedAcrossTheRangePlaysOnWithoutAGapOnceItRests) {
  struct Setting {
    int block, step;
  };
  constexpr Setting drag[] = {
      {1, 1},     {4, 2},     {5, 3},     {6, 4},     {8, 5},     {9, 6},     {11, 7},    {12, 9},    {15, 10},
      {17, 11},   {19, 13},   {20, 14},   {21, 15},   {23, 16},   {25, 21},   {27, 22},   {31, 24},   {33, 26},
      {34, 27},   {36, 30},   {37, 31},   {38, 32},   {41, 33},   {44, 34},   {47, 35},   {49, 36},   {53, 38},
      {55, 44},   {65, 45},   {67, 46},   {68, 47},   {71, 48},   {72, 49},   {74, 50},   {75, 51},   {76, 53},
      {77, 55},   {79, 56},   {80, 57},   {82, 58},   {89, 60},   {95, 61},   {97, 62},   {99, 67},   {108, 72},
      {120, 73},  {121, 76},  {123, 80},  {124, 81},  {126, 82},  {127, 83},  {129, 84},  {140, 87},  {147, 93},
      {160, 94},  {161, 95},  {163, 96},  {165, 97},  {168, 98},  {180, 101}, {182, 103}, {183, 104}, {184, 105},
      {185, 106}, {187, 112}, {188, 113}, {190, 114}, {192, 115}, {193, 119}, {194, 120}, {195, 121}, {196, 126},
      {198, 127}, {200, 136}, {202, 137}, {204, 138}, {207, 139}, {209, 140}, {211, 149}, {212, 150}, {214, 151},
      {217, 154}, {218, 157}, {219, 159}, {221, 160}, {223, 161}, {224, 163}, {227, 164}, {229, 165}, {230, 166},
      {233, 169}, {234, 170}, {237, 171}, {238, 172}, {240, 173}, {243, 174}, {246, 175}, {249, 176}, {251, 177},
      {254, 178}, {257, 179}, {259, 188}, {261, 189}, {264, 190}, {267, 191}, {269, 192}, {270, 199}};
  TimePitchUnit pitch;
  pitch.setParameter(TimePitchUnit::Pitch, 1200);
  ASSERT_TRUE(pitch.prepare(rate, 2, 512));
  int block = 0;
  const Setting* next = std::begin(drag);
  const auto render = [&](Signal& signal) {
    testsupport::renderInBlocks(signal, 512, [&](float* const* channels, int frames) {
      for (++block; next != std::end(drag) && next->block == block; ++next)
        pitch.setParameter(TimePitchUnit::Pitch, swept(next->step));
      pitch.render(channels, frames);
    });
  };
  while (next != std::end(drag)) {
    Signal tone = testsupport::sine(440, 0.5, 0.05);
    render(tone);
  }
  endDrag(pitch, render);
}

TEST(AudioUnit, ParametersChangeWhileRendering) {
  MultichannelMixerUnit mixer;
  ASSERT_TRUE(mixer.prepare(rate, 2, 256));
  Signal block(2, 256);
  auto channels = block.pointers();
  std::atomic<bool> done = false;
  std::thread renderer([&] {
    while (!done) mixer.render(channels.data(), 256);
  });
  for (int i = 0; i <= 1000; ++i) mixer.setParameter(MultichannelMixerUnit::Pan, (i % 3) - 1);
  done = true;
  renderer.join();
  EXPECT_EQ(mixer.parameter(MultichannelMixerUnit::Pan), 0);
}
