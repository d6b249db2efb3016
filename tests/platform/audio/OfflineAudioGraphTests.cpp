/*
 * Runs signals through an offline graph block by block and compares what comes out with what went
 * in. A source callback hands the graph short pieces, and a render loop pulls blocks until the
 * graph returns 0 for the end or a negative count for failure. The cases cover units left at their
 * defaults, a pitch unit whose delay must not show in the output, and a source that breaks off
 * midway.
 */
#include "platform/audio/DelayUnit.h"
#include "platform/audio/EqualizerUnit.h"
#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/audio/OfflineAudioGraph.h"
#include "platform/audio/ReverbUnit.h"
#include "platform/audio/TimePitchUnit.h"
#include "tests/support/AudioSignals.h"

#include <gtest/gtest.h>

using namespace platform::audio;
using testsupport::Signal;

namespace {

constexpr double offlineAudioGraphRate = 48000;
constexpr int blockFrames = 4096;

// A source that hands out `signal` in pieces of at most 1000 frames, then fails
// when `failAfter` frames have gone out (when given).
OfflineAudioGraph::Source sourceOf(const Signal& signal, int failAfter = -1) {
  // The returned lambda is not mutable and may be copied, so the read position lives behind a
  // shared pointer that every copy advances. The signal is captured by reference and must outlive
  // the graph.
  auto position = std::make_shared<int>(0);
  return [&signal, position, failAfter](float* const* channels, int frames) {
    // Checked before any copying: with `failAfter` 8000 and full pieces of 1000, eight calls
    // succeed and the ninth returns -1.
    if (failAfter >= 0 && *position >= failAfter) return -1;
    // Once the signal is used up the last term is 0, so the call returns 0 frames.
    int count = std::min({frames, 1000, signal.frames() - *position});
    for (size_t c = 0; c < signal.channels.size(); ++c)
      std::copy_n(signal.channels[c].begin() + *position, count, channels[c]);
    *position += count;
    return count;
  };
}

// Renders everything; -1 frames when the graph reported a failure.
Signal renderAll(OfflineAudioGraph& graph, int channelCount) {
  Signal output(channelCount, 0);
  Signal block(channelCount, blockFrames);
  auto pointers = block.pointers();
  while (true) {
    int frames = graph.render(pointers.data(), blockFrames);
    // Failure drops what was rendered so far and returns no channels at all, which differs from an
    // empty but successful render, where `channelCount` channels remain.
    if (frames < 0) return Signal(0, 0);
    if (frames == 0) return output;
    for (int c = 0; c < channelCount; ++c)
      output.channels[c].insert(output.channels[c].end(), block.channels[c].begin(),
                                block.channels[c].begin() + frames);
  }
}

}  // namespace

TEST(OfflineAudioGraph, LeavesNeutralUnitsOutAndPassesAudioBitExact) {
  Signal input = testsupport::noise(0.8, 1.3);
  OfflineAudioGraph graph(offlineAudioGraphRate, 2, blockFrames, sourceOf(input));
  for (std::shared_ptr<AudioUnit> unit : {std::shared_ptr<AudioUnit>(std::make_shared<MultichannelMixerUnit>()),
                                          std::shared_ptr<AudioUnit>(std::make_shared<TimePitchUnit>()),
                                          std::shared_ptr<AudioUnit>(std::make_shared<ReverbUnit>()),
                                          std::shared_ptr<AudioUnit>(std::make_shared<DelayUnit>()),
                                          std::shared_ptr<AudioUnit>(std::make_shared<EqualizerUnit>())})
    graph.attach(unit);
  Signal output = renderAll(graph, 2);
  EXPECT_TRUE(graph.activeUnits().empty());
  // Exact comparison of every sample, so a different length or a rounding difference fails too.
  EXPECT_EQ(output.channels, input.channels);
}

TEST(OfflineAudioGraph, TakesTheLagOfTheUnitsOffAndKeepsTheLength) {
  Signal input = testsupport::sine(300, 0.5, 2.0);
  OfflineAudioGraph graph(offlineAudioGraphRate, 2, blockFrames, sourceOf(input));
  auto pitch = std::make_shared<TimePitchUnit>(TimePitchUnit::Mode::Offline);
  // 1200 cents are one octave, a factor of 2, so the 300 Hz tone has to come out at 600 Hz.
  pitch->setParameter(TimePitchUnit::Pitch, 1200);
  graph.attach(pitch);
  Signal output = renderAll(graph, 2);
  ASSERT_EQ(output.frames(), input.frames());
  EXPECT_EQ(graph.activeUnits().size(), 1u);
  // Aligned: the tone is there from the start, not after the unit's lag.
  EXPECT_GT(testsupport::rmsDb(output.channels[0], int(0.05 * offlineAudioGraphRate), int(0.2 * offlineAudioGraphRate)),
            -12);
  // Measured over frames 9600 to 86400, away from both ends of the output; 6 Hz is a tolerance of
  // 1%.
  EXPECT_NEAR(testsupport::measuredFrequency(output.channels[0], offlineAudioGraphRate,
                                             int(0.2 * offlineAudioGraphRate), int(1.8 * offlineAudioGraphRate)),
              600, 6);
}

TEST(OfflineAudioGraph, ReportsAFailingSource) {
  Signal input = testsupport::noise(0.5, 1.0);
  OfflineAudioGraph graph(offlineAudioGraphRate, 2, blockFrames, sourceOf(input, 8000));
  auto mixer = std::make_shared<MultichannelMixerUnit>();
  mixer->setParameter(MultichannelMixerUnit::Volume, 0.5);
  graph.attach(mixer);
  EXPECT_EQ(renderAll(graph, 2).channels.size(), 0u);
}
