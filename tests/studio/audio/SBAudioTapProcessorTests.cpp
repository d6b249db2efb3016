/*
 * Pushes synthetic signals through SBAudioTapProcessor and checks the samples and properties that
 * come out. Most tests hand a metadata map and a Signal to throughProcessor; those that switch
 * something between blocks, or hold several taps at once, take the tap from
 * audioMixInputParametersForTrack instead. A tap driven by hand goes through init, prepare,
 * process, unprepare and finalize in that order. The tap count behind the finalisation test is
 * static and so shared by all processors, which means a tap left unfinalised elsewhere would shift
 * its numbers.
 */
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "studio/audio/SBAudioPanningFilter.h"
#include "studio/audio/SBAudioTapProcessor.h"
#include "tests/studio/audio/TapChain.h"

#include <gtest/gtest.h>

#include <cmath>

using testsupport::Signal;
using testsupport::throughProcessor;

namespace {

// Turns seconds into sample indexes: 0.2 s is index 9600.
constexpr double audioTapProcessorRate = 48000;

// Gives the gain of the left channel in dB, output level minus input level. Both are measured from
// the middle of the signal on, so that the attack of a compressor or gate has settled before
// anything counts.
double levelChange(const QVariantMap& effects, const Signal& input) {
  Signal output = throughProcessor(std::make_shared<SBAudioTapProcessor>(), effects, input);
  int half = input.frames() / 2;
  return testsupport::rmsDb(output.channels[0], half) - testsupport::rmsDb(input.channels[0], half);
}

}  // namespace

// Both pitch keys scale by 2400, so 0.5 gives 1200 and -0.25 gives -600; reverb scales by 100 and
// echo by 50. A value that is no number reads as 0, which for volume differs from a missing key:
// "loud" gives 0, no key gives 1.
TEST(SBAudioTapProcessor, AppliesTheMetadataWithItsScalings) {
  struct Case {
    QVariantMap metadata;
    double volume, pitch, reverb, echo;
  };
  for (const Case& c : {
           // pitch2400_ wins as soon as its key is there, even with the value 0, so this row
           // expects 0 and not the 1200 that pitch alone would give.
           Case{QVariantMap{{"pitch2400_", 0}, {"pitch", 0.5}, {"volume", 0.8}}, 0.8, 0, 0, 0},
           Case{QVariantMap{{"pitch", 0.5}, {"reverb", 0.3}, {"echo", 1}}, 1, 1200, 30, 50},
           Case{QVariantMap{{"pitch2400_", -0.25}, {"pitch", 0.5}}, 1, -600, 0, 0},
           // A clip saved without "volume" plays at full level rather than in silence.
           Case{QVariantMap(), 1, 0, 0, 0},
           Case{QVariantMap{{"volume", "loud"}, {"echo", QVariantList()}}, 0, 0, 0, 0},
       }) {
    auto processor = std::make_shared<SBAudioTapProcessor>();
    // Sixteen frames are enough, since only the processor's properties are read afterwards.
    throughProcessor(processor, c.metadata, Signal(2, 16));
    // EXPECT_FLOAT_EQ converts both sides to float, so a value that passed through a float on its
    // way still matches the double in the table.
    EXPECT_FLOAT_EQ(processor->volume(), c.volume) << QVariant(c.metadata).toString().toStdString();
    EXPECT_FLOAT_EQ(processor->pitch(), c.pitch);
    EXPECT_FLOAT_EQ(processor->reverb(), c.reverb);
    EXPECT_FLOAT_EQ(processor->echo(), c.echo);
  }
}

TEST(SBAudioTapProcessor, LiveSettersScaleForTheChain) {
  auto processor = std::make_shared<SBAudioTapProcessor>();
  processor->setPitch(0.5);  // no chain yet: nothing to set
  EXPECT_EQ(processor->pitch(), 0);
  // The setter above had no effect, so setPitch is called again once a chain is in place.
  processor->setAudioFilter(std::make_shared<SBAudioTapFilter>());
  processor->setPitch(0.5);
  processor->setReverb(0.3);
  processor->setEcho(1);
  EXPECT_DOUBLE_EQ(processor->pitch(), 1200);
  EXPECT_DOUBLE_EQ(processor->reverb(), 30);
  EXPECT_DOUBLE_EQ(processor->echo(), 50);
}

TEST(SBAudioTapProcessor, PansHardLeft) {
  const Signal input = testsupport::noise(0.5, 0.3);
  Signal output =
      throughProcessor(std::make_shared<SBAudioTapProcessor>(), QVariantMap{{"volume", 1}, {"pan", -1}}, input);
  // Exact comparison is intended: at volume 1 the left side has to come through sample for sample,
  // without the loss a pan law could bring, and the right side has to hold nothing but zeros.
  EXPECT_EQ(output.channels[0], input.channels[0]);
  EXPECT_EQ(testsupport::energy(output.channels[1]), 0);
}

TEST(SBAudioTapProcessor, OctaveUpDoublesTheFrequency) {
  Signal output = throughProcessor(std::make_shared<SBAudioTapProcessor>(), QVariantMap{{"pitch2400_", 0.5}},
                                   testsupport::sine(440, 0.5, 2));
  // Measuring starts half a second in, at sample 24000, to leave out the start-up of the pitch
  // shifter. The tolerance of 8.8 Hz is 1% of the expected 880.
  EXPECT_NEAR(
      testsupport::measuredFrequency(output.channels[0], audioTapProcessorRate, int(0.5 * audioTapProcessorRate)), 880,
      8.8);
}

// The levels named below are peaks of the sine, 20·log10(0.5) = -6 dB and 20·log10(0.00316) = -50
// dB, whereas levelChange compares RMS. For a steady sine the change is the same either way.
TEST(SBAudioTapProcessor, CompressorAndGateMoveLevelsByTheirSettings) {
  QVariantMap compressor{{"threshold", -20}, {"ratio", 4}, {"attackTime", 0.001}, {"releaseTime", 1}};
  // A threshold of 20 dB lies above anything these tones reach, so only the expansion below -40 dB
  // can act.
  QVariantMap gate{{"threshold", 20},     {"headroom", 40},      {"expansionThreshold", -40},
                   {"expansionRatio", 2}, {"attackTime", 0.001}, {"releaseTime", 1}};
  // -6 dB is 14 dB over the threshold; at 4:1 it comes out 3.5 dB over it.
  EXPECT_NEAR(levelChange(QVariantMap{{"audioCompression", compressor}}, testsupport::sine(1000, 0.5, 1)), -10.5, 0.5);
  // -50 dB is 10 dB under the gate; at 1:2 it comes out 20 dB under it.
  EXPECT_NEAR(levelChange(QVariantMap{{"noiseGate", gate}}, testsupport::sine(1000, 0.00316, 1)), -10, 0.5);
  // An amplitude of 0.1 is -20 dB, 20 dB above the expansion threshold, so the gate has to leave
  // it alone.
  EXPECT_NEAR(levelChange(QVariantMap{{"noiseGate", gate}}, testsupport::sine(1000, 0.1, 1)), 0, 0.1);
}

TEST(SBAudioTapProcessor, EchoAndReverbRingOnAfterTheDrySignal) {
  const Signal burst = testsupport::withSilenceAfter(testsupport::noise(0.5, 0.2), 0.8);
  for (const QVariantMap& effects : {QVariantMap{{"echo", 1}}, QVariantMap{{"reverb", 0.5}}}) {
    Signal output = throughProcessor(std::make_shared<SBAudioTapProcessor>(), effects, burst);
    // The dry burst ends at 0.2 s, so whatever is louder than -40 dB from sample 9600 on can only
    // be the tail of the effect.
    EXPECT_GT(testsupport::rmsDb(output.channels[0], int(0.2 * audioTapProcessorRate)), -40)
        << effects.firstKey().toStdString();
  }
}

TEST(SBAudioTapProcessor, MuteGivesExactZerosWhateverTheChain) {
  auto processor = std::make_shared<SBAudioTapProcessor>();
  // Mute is set before the metadata is applied, so applying effects must not lift it.
  processor->setMute(true);
  Signal output = throughProcessor(processor, QVariantMap{{"reverb", 1}, {"echo", 1}, {"pitch", 0.2}},
                                   testsupport::noise(0.5, 0.3));
  // ASSERT stops at the first sample that is not zero instead of reporting thousands of them.
  for (const auto& channel : output.channels)
    for (float sample : channel) ASSERT_EQ(sample, 0.0f);
}

// A take muted while it plays and heard again over silence stays silent: nothing
// of what its pitch shifter, echo and reverb held from before the mute comes out.
TEST(SBAudioTapProcessor, UnmutedTakePlaysNothingFromBeforeTheMute) {
  auto processor = std::make_shared<SBAudioTapProcessor>();
  platform::media::AssetTrack track;
  track.trackId = 1;
  // The tap is driven by hand because mute has to change between blocks while the same prepared
  // tap keeps its state.
  auto parameters = processor->audioMixInputParametersForTrack(
      &track, QVariantMap{{"pitch2400_", 0.1}, {"reverb", 0.5}, {"echo", 1}});
  ASSERT_TRUE(parameters && parameters->tap);
  platform::media::AudioProcessingTap& tap = *parameters->tap;
  tap.init();
  tap.prepare({audioTapProcessorRate, 2}, 512);
  // Takes the signal by value, lets the tap overwrite it in place and returns the result. The
  // block size equals the 512 frames announced to prepare, and must not exceed them.
  const auto play = [&](Signal signal) {
    testsupport::renderInBlocks(signal, 512,
                                [&](float* const* channels, int frames) { tap.process(channels, 2, frames); });
    return signal;
  };
  play(testsupport::sine(440, 0.5, 0.5));
  processor->setMute(true);
  // One muted block of 512 frames lasts about 10.7 ms, far less than the tails of echo and reverb.
  // They cannot have died away by themselves, so silence afterwards proves that the held audio was
  // dropped.
  play(Signal(2, 512));
  processor->setMute(false);
  const Signal heard = play(Signal(2, int(0.5 * audioTapProcessorRate)));
  // A peak, unlike an average over the half second, also catches a single short remnant.
  EXPECT_LT(testsupport::peakDb(heard.channels[0]), -90);
  tap.unprepare();
  tap.finalize();
}

TEST(SBAudioTapProcessor, PassThroughModes) {
  const Signal silence(2, 2048);
  const Signal tone = testsupport::sine(440, 0.5, 0.1);
  platform::media::AssetTrack track;
  track.trackId = 1;

  // In metronome mode silence does not come out as zeros: the right channel holds the constant
  // 2.0e-7 in every sample.
  auto metronome = std::make_shared<SBAudioTapProcessor>();
  metronome->setIsMetronome(true);
  auto panning = std::make_shared<SBAudioPanningFilter>();
  panning->setVolume(1);
  metronome->setAudioFilter(panning);
  Signal clicks = testsupport::throughTap(*metronome->audioMixInputParametersForTrack(&track)->tap, silence);
  for (float sample : clicks.channels[1]) ASSERT_EQ(sample, 2.0e-7f);

  auto replayGain = std::make_shared<SBAudioTapProcessor>();
  replayGain->setApplyReplayGain(true);
  replayGain->setReplayGain(-6);
  Signal scaled = testsupport::throughTap(*replayGain->audioMixInputParametersForTrack(&track)->tap, tone);
  // -6 dB is a factor of 10^(-6/20) = 0.501. The division needs a sample at which the tone is not
  // near zero.
  EXPECT_NEAR(scaled.channels[0][100] / tone.channels[0][100], 0.501, 0.001);

  // With volumeOnly set, the reverb in the metadata is ignored: the tone passes unchanged and no
  // filter gets created.
  auto volumeOnly = std::make_shared<SBAudioTapProcessor>();
  volumeOnly->setVolumeOnly(true);
  EXPECT_EQ(throughProcessor(volumeOnly, QVariantMap{{"reverb", 1}}, tone).channels, tone.channels);
  EXPECT_EQ(volumeOnly->audioFilter(), nullptr);
}

TEST(SBAudioTapProcessor, LastFinalisedTapPostsOneNotification) {
  std::atomic<int> posts = 0;
  // Starts at -1 so that the 0 expected later can only have come from a notification.
  std::atomic<int> lastObject = -1;
  auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBAudioTapProcessor::tapFinalizedNotification, nullptr, nullptr,
      [&](const platform::foundation::Notification& n) {
        lastObject = n.object.toInt();
        ++posts;
      });
  platform::media::AssetTrack track;
  track.trackId = 1;
  std::vector<std::shared_ptr<platform::media::AudioProcessingTap>> taps;
  for (int i = 0; i < 3; ++i) {
    auto processor = std::make_shared<SBAudioTapProcessor>();
    taps.push_back(processor->audioMixInputParametersForTrack(&track, {})->tap);
    taps.back()->init();
  }
  EXPECT_EQ(SBAudioTapProcessor::tapCounter(), 3);
  for (auto& tap : taps) {
    // Checked before each finalize, so the first two are shown to post nothing; the post comes
    // when the count goes from 1 to 0. Nothing waits here, so count and post must be complete by
    // the time finalize returns.
    EXPECT_EQ(posts, 0);
    tap->finalize();
  }
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(lastObject, 0);
  EXPECT_EQ(SBAudioTapProcessor::tapCounter(), 0);

  // Lowering a count of 0 keeps 0 and posts again.
  SBAudioTapProcessor::tapCounterMinus();
  EXPECT_EQ(posts, 2);
  EXPECT_EQ(SBAudioTapProcessor::tapCounter(), 0);
  EXPECT_EQ(SBAudioTapProcessor::tapCounterQueue().label(), "co.sonbrix.tapCounterQueue");
}
