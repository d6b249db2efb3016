/*
 * Checks the chain of audio effects behind SBAudioTapFilter by its settings, its unit parameters
 * and the sound it renders. Settings go in through the chain's setters as numbers or maps, and its
 * stages can be reached one by one to see what became of them. Where sound is rendered, a chain is
 * loaded with a format and a largest block of 512 frames, then processes a signal block by block
 * in place. Several tests compare two renderings of the same input, because stages such as reverb,
 * echo and equaliser carry state from block to block.
 */
#include "platform/audio/DynamicsProcessorUnit.h"
#include "platform/audio/EqualizerUnit.h"
#include "studio/audio/SBAudioPanningFilter.h"
#include "studio/audio/SBAudioTapFilter.h"
#include "studio/audio/SBAudioUnitTapChannelEQFilter.h"
#include "studio/audio/SBAudioUnitTapCompressionFilter.h"
#include "studio/audio/SBAudioUnitTapEchoFilter.h"
#include "studio/audio/SBAudioUnitTapNoiseGateFilter.h"
#include "studio/audio/SBAudioUnitTapPitchFilter.h"
#include "studio/audio/SBAudioUnitTapReverbFilter.h"
#include "studio/audio/SBAudioUnitTapStereoMixer.h"
#include "studio/audio/SBEqualizerPreset.h"
#include "tests/support/AudioSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using platform::audio::EqualizerUnit;
using testsupport::Signal;

namespace {

// The settings are made before the call, so they must survive loading. The signal is taken by
// value and rendered in place, which leaves the caller's input intact for the comparison.
Signal renderedThrough(SBAudioTapFilter& chain, Signal signal) {
  chain.loadInitialFormat({48000, 2}, 512);
  testsupport::renderInBlocks(signal, 512,
                              [&](float* const* channels, int frames) { chain.renderAudio(channels, frames); });
  chain.unload();
  return signal;
}

}  // namespace

TEST(SBAudioTapFilter, NeutralChainsAreBitExact) {
  const Signal input = testsupport::noise(0.9, 0.5);
  SBAudioTapFilter chain;
  chain.setVolume(1);
  // A volume of 1.2 must leave the samples as they are: levels above 1 do not amplify.
  SBAudioPanningFilter panning;
  panning.setVolume(1.2);
  for (SBAudioTapFilter* filter : {static_cast<SBAudioTapFilter*>(&chain), static_cast<SBAudioTapFilter*>(&panning)})
    EXPECT_EQ(renderedThrough(*filter, input).channels, input.channels);
}

// The mixer comes last in the sound's path: reverb and echo spread a left-only
// signal into both channels before the pan, so the pan must still silence the right.
TEST(SBAudioTapFilter, PanComesAfterTheEffectsThatSpreadTheSound) {
  Signal input = testsupport::noise(0.5, 0.5);
  // Sound is left on one side only, so whatever reaches the right channel was put there by an
  // effect.
  std::fill(input.channels[1].begin(), input.channels[1].end(), 0.0f);
  SBAudioTapFilter chain;
  chain.loadInitialFormat({48000, 2}, 512);
  chain.setVolume(1);
  chain.setPan(-1);
  chain.setReverb(50);
  chain.setEcho(40);
  Signal output = input;
  testsupport::renderInBlocks(output, 512,
                              [&](float* const* channels, int frames) { chain.renderAudio(channels, frames); });
  chain.unload();
  // An exact zero is expected, not just a low level, because a full pan to the left multiplies the
  // right side by nothing at the very end.
  EXPECT_EQ(testsupport::energy(output.channels[1]), 0);
  // Shows that the left side still plays, so the silence on the right is not that of a chain that
  // renders nothing.
  EXPECT_GT(testsupport::rmsDb(output.channels[0]), -20);
}

// A stage may be skipped when its settings leave the sound unchanged. The table pairs settings on
// both sides of that line, since skipping too much loses an effect and skipping too little costs
// work.
TEST(SBAudioTapFilter, SkipsExactlyTheStagesThatDoNothing) {
  struct Case {
    const char* name;
    std::function<void(SBAudioTapFilter&)> configure;
    std::function<SBAudioUnitTapFilter*(SBAudioTapFilter&)> stage;
    bool skipped;
  };
  auto mixer = [](SBAudioTapFilter& f) -> SBAudioUnitTapFilter* { return f.stereoMixer(); };
  auto gate = [](SBAudioTapFilter& f) -> SBAudioUnitTapFilter* { return f.noiseGateFilter(); };
  auto compressor = [](SBAudioTapFilter& f) -> SBAudioUnitTapFilter* { return f.compressionFilter(); };
  auto eq = [](SBAudioTapFilter& f) -> SBAudioUnitTapFilter* { return f.channelEQFilter(); };
  const QVariantMap gateAt40{{"expansionThreshold", -40}, {"expansionRatio", 4}};
  // Having no equaliser is different from having an empty one: once a map is set, even an empty
  // one, the stage runs. For the gate, removing the settings after they were set must make the
  // stage skippable again.
  const Case cases[] = {
      {"volume 1.2, pan 0", [](auto& f) { f.setVolume(1.2); }, mixer, true},
      {"volume 1, pan -1", [](auto& f) { f.setVolume(1), f.setPan(-1); }, mixer, false},
      {"volume 0.5", [](auto& f) { f.setVolume(0.5); }, mixer, false},
      {"gate at -100",
       [](auto& f) {
         f.setNoiseGate(QVariantMap{{"expansionThreshold", -100}});
       },
       gate, true},
      {"gate at -40", [&](auto& f) { f.setNoiseGate(gateAt40); }, gate, false},
      {"gate removed", [&](auto& f) { f.setNoiseGate(gateAt40), f.setNoiseGate(std::nullopt); }, gate, true},
      {"compressor 20 dB, ratio 1",
       [](auto& f) {
         f.setCompression(QVariantMap{{"threshold", 20}, {"ratio", 1}});
       },
       compressor, true},
      {"compressor ratio 4",
       [](auto& f) {
         f.setCompression(QVariantMap{{"threshold", 20}, {"ratio", 4}});
       },
       compressor, false},
      {"no equaliser", [](auto&) {}, eq, true},
      {"empty equaliser", [](auto& f) { f.setEq(QVariantMap()); }, eq, false},
      {"echo 0", [](auto& f) { f.setEcho(0); }, [](auto& f) -> SBAudioUnitTapFilter* { return f.echoFilter(); }, true},
      {"reverb -1", [](auto& f) { f.setReverb(-1); }, [](auto& f) -> SBAudioUnitTapFilter* { return f.reverbFilter(); },
       true},
  };
  for (const Case& c : cases) {
    // The chain is new for each case and is not loaded, so the answer depends on the settings
    // alone.
    SBAudioTapFilter chain;
    c.configure(chain);
    EXPECT_EQ(c.stage(chain)->skip(), c.skipped) << c.name;
  }
}

TEST(SBAudioTapFilter, CompressorRatioBecomesHeadRoomWithoutDividingByZero) {
  struct Case {
    QVariantMap settings;
    double headRoom;
  };
  // Head room is 40 divided by the ratio, so a ratio of 4 gives 10. A ratio that is zero, missing
  // or not a number counts as 1 on a fresh chain and gives 40.
  for (const Case& c : {Case{QVariantMap{{"ratio", 4}}, 10}, Case{QVariantMap{{"ratio", 0}}, 40},
                        Case{QVariantMap{{"threshold", -10}}, 40}, Case{QVariantMap{{"ratio", "many"}}, 40}}) {
    SBAudioTapFilter chain;
    chain.setCompression(c.settings);
    EXPECT_DOUBLE_EQ(chain.compressionFilter()->headRoom(), c.headRoom) << c.settings.firstKey().toStdString();
  }
  // Live, a key that is missing keeps what the compressor had.
  SBAudioTapFilter chain;
  // The ratio of 2 gives a head room of 40 / 2 = 20. The second map has no ratio, so that value
  // stays while the threshold moves to -30.
  chain.setCompression(QVariantMap{{"threshold", -10}, {"ratio", 2}});
  chain.setCompression(QVariantMap{{"threshold", -30}});
  EXPECT_DOUBLE_EQ(chain.compressionFilter()->headRoom(), 20);
  EXPECT_DOUBLE_EQ(chain.compressionFilter()->threshold(), -30);
}

TEST(SBAudioTapFilter, GateAppliesEveryKeyAndMissingOnesAsZero) {
  SBAudioTapFilter chain;
  // The map replaces the gate's settings as a whole: keys left out, here threshold and
  // releaseTime, read as zero, whereas the compressor keeps its earlier values.
  chain.setNoiseGate(QVariantMap{{"expansionThreshold", -40}, {"expansionRatio", 3}, {"attackTime", 0.01}});
  auto* gate = chain.noiseGateFilter();
  EXPECT_DOUBLE_EQ(gate->expansionThreshold(), -40);
  EXPECT_DOUBLE_EQ(gate->expansionRatio(), 3);
  // The value passes through single precision, so it is compared with the float nearest to 0.01;
  // the double 0.01 would not match.
  EXPECT_DOUBLE_EQ(gate->attackTime(), float(0.01));
  EXPECT_DOUBLE_EQ(gate->threshold(), 0);
  EXPECT_DOUBLE_EQ(gate->releaseTime(), 0);
}

TEST(SBAudioTapFilter, EqualiserPresetWritesItsBands) {
  // A Q of 1.41 corresponds to a band about one octave wide.
  EXPECT_NEAR(SBEqualizerPreset::bandwidthForQ(1.41f), 1.0, 0.01);

  SBAudioTapFilter chain;
  chain.loadInitialFormat({48000, 2}, 512);
  // The unit is fetched after loading and its parameters are read directly, which shows what a
  // preset set on a loaded chain writes through to it.
  auto* unit = chain.channelEQFilter()->audioUnit();
  ASSERT_NE(unit, nullptr);
  chain.setEq(QVariantMap{{"masterGain", -3},
                          {"bands", QVariantList{QVariantMap{{"type", 0}, {"frequency", 80}},
                                                 QVariantMap{{"frequency", 2000}, {"gain", -6}, {"q", 1.41}}}}});
  EXPECT_EQ(unit->parameter(EqualizerUnit::NumberOfBands), 2);
  EXPECT_EQ(unit->parameter(EqualizerUnit::GlobalGain), -3);
  // Parameters of a band are addressed as the base identifier plus the band's index, so + 0 is the
  // first band and + 1 the second.
  EXPECT_EQ(unit->parameter(EqualizerUnit::FilterType + 0), EqualizerUnit::ButterworthHighPass);
  // Zero means that the band is not bypassed and takes part in the sound.
  EXPECT_EQ(unit->parameter(EqualizerUnit::BypassBand + 1), 0);
  EXPECT_EQ(unit->parameter(EqualizerUnit::Gain + 1), -6);
  EXPECT_NEAR(unit->parameter(EqualizerUnit::Bandwidth + 1), 1.0, 0.01);

  // A band without "type", or with one the table does not have, keeps its filter type.
  chain.setEq(QVariantMap{{"bands", QVariantList{QVariantMap{{"gain", 2}}, QVariantMap{{"type", 9}}}}});
  // The first band is still a high-pass from the preset set before on this same chain, since the
  // new band names no type.
  EXPECT_EQ(unit->parameter(EqualizerUnit::FilterType + 0), EqualizerUnit::ButterworthHighPass);
  EXPECT_EQ(unit->parameter(EqualizerUnit::FilterType + 1), EqualizerUnit::Parametric);
  chain.unload();
}

// A preset set on a running chain must sound as it would on a fresh one: no band
// of the preset before keeps playing, also when the new preset has no "bands".
TEST(SBAudioTapFilter, ReplacedEqualiserPresetSoundsLikeAFreshChain) {
  // Has more bands than either replacement below, with a strong boost at 1000 Hz and its own
  // master gain, so anything left over from it would be plainly heard.
  const QVariantMap earlier{
      {"masterGain", 4},
      {"bands", QVariantList{QVariantMap{{"type", 2}, {"frequency", 1000}, {"gain", 12}, {"q", 1}},
                             QVariantMap{{"type", 0}, {"frequency", 200}},
                             QVariantMap{{"type", 3}, {"frequency", 5000}, {"gain", -10}}}}};
  struct Case {
    const char* name;
    QVariantMap preset;
  };
  for (const Case& c : {
           Case{
               "two bands",
               QVariantMap{{"masterGain", -2},
                           {"bands", QVariantList{QVariantMap{{"type", 1}, {"frequency", 300}, {"gain", 6}, {"q", 0.7}},
                                                  QVariantMap{{"type", 4}, {"frequency", 8000}}}}}},
           Case{"no bands", QVariantMap{{"masterGain", -6}}},
       }) {
    const Signal input = testsupport::noise(0.3, 1);
    // Neither loads nor unloads the chain, so the filters keep their state between two calls. That
    // is what makes the first chain a running one.
    auto render = [](SBAudioTapFilter& chain, Signal signal) {
      testsupport::renderInBlocks(signal, 512,
                                  [&](float* const* channels, int frames) { chain.renderAudio(channels, frames); });
      return signal;
    };
    SBAudioTapFilter running;
    running.loadInitialFormat({48000, 2}, 512);
    running.setVolume(1);
    running.setEq(earlier);
    // The output is thrown away; rendering just fills the filters with the sound of the earlier
    // preset.
    render(running, testsupport::noise(0.3, 0.5));
    running.setEq(c.preset);
    const Signal replaced = render(running, input);

    SBAudioTapFilter fresh;
    fresh.loadInitialFormat({48000, 2}, 512);
    fresh.setVolume(1);
    // The reference gets the same preset and input but has never seen the earlier one.
    fresh.setEq(c.preset);
    const Signal expected = render(fresh, input);

    // The filters' memory of the earlier preset dies away within a few milliseconds.
    const int settled = input.frames() / 2;
    double largest = 0;
    for (int i = settled; i < input.frames(); ++i)
      largest = std::max(largest, double(std::fabs(replaced.channels[0][i] - expected.channels[0][i])));
    // A difference of 1e-4 is 80 dB below full scale, far less than a band that kept playing would
    // cause.
    EXPECT_LT(largest, 1e-4) << c.name;
    // Without bands the master gain is the only change left, so the level must drop by just the 6
    // dB it asks for. This also shows that the reference itself is right, which the comparison of
    // the two chains cannot.
    if (c.preset.value("bands").isNull()) {
      EXPECT_NEAR(testsupport::rmsDb(expected.channels[0], settled) - testsupport::rmsDb(input.channels[0], settled),
                  -6, 0.01)
          << c.name;
    }
  }
}

// A take, four seconds of silence, and the take again, through every effect that
// holds sound after its input stops (pitch, reverb, echo). Once the tail has rung
// out the chain renders nothing; until the take comes back it sounds, to float
// precision, as the same chain rendering every block does, and the take that comes
// back is heard at once, shifted and as loud as before.
TEST(SBAudioTapFilter, AChainAtRestAfterItsTailSoundsAsOneThatRendersEveryBlock) {
  constexpr double rate = 48000;
  const Signal take = testsupport::sine(440, 0.5, 1.0, rate);
  Signal input = testsupport::withSilenceAfter(take, 4.0, rate);
  for (int c = 0; c < 2; ++c)
    input.channels[c].insert(input.channels[c].end(), take.channels[c].begin(), take.channels[c].end());
  // One second of sound and four of silence put the second take at frame 240000.
  const int comesBack = int(5 * rate);

  const auto configured = [](SBAudioTapFilter& chain) {
    chain.loadInitialFormat({rate, 2}, 512);
    chain.setVolume(1);
    chain.setPitch(300);
    chain.setReverb(40);
    chain.setEcho(30);
  };
  // Two chains with equal settings are needed because the effects hold sound between blocks; one
  // chain used twice would start its second run with the remains of the first.
  SBAudioTapFilter resting, everyBlock;
  configured(resting);
  configured(everyBlock);
  Signal heard = input, expected = input;
  testsupport::renderInBlocks(heard, 512,
                              [&](float* const* channels, int frames) { resting.renderAudio(channels, frames); });
  // Calls the last stage directly, going around the chain's own decision to rest, so the effects
  // work through the silence as well.
  testsupport::renderInBlocks(expected, 512, [&](float* const* channels, int frames) {
    everyBlock.stereoMixer()->renderAudio(channels, frames);
  });

  for (int c = 0; c < 2; ++c) {
    double largest = 0;
    // The sample-by-sample comparison stops where the take comes back. From there on the onset,
    // pitch and level are compared instead, so a chain that has rested need not match in phase.
    for (int i = 0; i < comesBack; ++i)
      largest = std::max(largest, double(std::fabs(heard.channels[c][i] - expected.channels[c][i])));
    EXPECT_LT(largest, 1e-6) << "channel " << c;
  }
  const std::vector<float>& left = heard.channels[0];
  // The search runs on a copy that starts at the second take, so its result has to be moved back
  // to a position in the whole signal.
  const int onset = comesBack + testsupport::firstSoundAt({left.begin() + comesBack, left.end()});
  const int expectedOnset =
      comesBack + testsupport::firstSoundAt({expected.channels[0].begin() + comesBack, expected.channels[0].end()});
  // Half a hundredth of a second, 240 frames, is the most by which waking up may shift the onset.
  EXPECT_NEAR(onset, expectedOnset, rate * 0.005);
  // Starts 0.2 s after the onset, when the effects have built up, and ends well inside the
  // one-second take.
  const int steady = onset + int(0.2 * rate), end = onset + int(0.6 * rate);
  // The pitch setting is in cents: 300 of them are a quarter of an octave, which takes 440 Hz to
  // about 523.3 Hz.
  EXPECT_NEAR(testsupport::measuredFrequency(left, rate, steady, end), 440 * std::pow(2.0, 300.0 / 1200), 2);
  EXPECT_NEAR(testsupport::rmsDb(left, steady, end), testsupport::rmsDb(expected.channels[0], steady, end), 0.5);
  // An empty text means that no gap was found, so the sound does not break up while the chain gets
  // going again.
  EXPECT_EQ(testsupport::silentGaps(left, rate, 0.002, onset, 0.6), "");
}
