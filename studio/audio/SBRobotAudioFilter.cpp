/*
 * Builds the filter around a block unit whose callback leads back into `process`, which multiplies
 * the samples by a sine in place. The phase is stored between calls, so the wave carries on from
 * one block to the next.
 */
#include "studio/audio/SBRobotAudioFilter.h"

#include "platform/audio/AudioFilter.h"
#include "platform/audio/BlockAudioUnit.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double initialFrequency = 200;
}

std::shared_ptr<SBRobotAudioFilter> SBRobotAudioFilter::create(const platform::media::PcmFormat& description) {
  // The unit keeps the filter weakly: a unit still in a graph after the filter is gone passes the audio on.
  auto weak = std::make_shared<std::weak_ptr<SBRobotAudioFilter>>();
  auto unit =
      std::make_shared<platform::audio::BlockAudioUnit>([weak](float* const* channels, int channelCount, int frames) {
        if (auto filter = weak->lock()) filter->process(channels, channelCount, frames);
      });
  // The constructor needs the unit first, so the callback's weak pointer is filled afterwards. At
  // 48000 Hz a cycle takes 48000 / 200 = 240 samples.
  auto filter = std::make_shared<SBRobotAudioFilter>(std::make_shared<platform::audio::AudioFilter>(unit),
                                                     float(description.sampleRate / initialFrequency));
  *weak = filter;
  return filter;
}

SBRobotAudioFilter::SBRobotAudioFilter(std::shared_ptr<platform::audio::AudioFilter> audioFilter, float samplesPerCycle)
    : SBAudioFilter(std::move(audioFilter)), samplesPerCycle_(samplesPerCycle) {}

void SBRobotAudioFilter::process(float* const* channels, int channelCount, int frames) {
  // Written as a negated test so that a NaN frequency also leaves the audio untouched.
  if (!(frequency() > 0) || bypassed()) return;
  const double step = 1.0 / samplesPerCycle_;
  double phase = this->phase();
  for (int i = 0; i < frames; ++i) {
    const float modulation = float(std::sin(2 * std::numbers::pi * phase));
    for (int c = 0; c < channelCount; ++c) channels[c][i] *= modulation;
    phase += step;
    // The sine is zero at both 1 and -1, so the jump keeps the wave going; each sweep from -1 to 1
    // spans two cycles.
    if (phase > 1) phase = -1;
  }
  setPhase(phase);
}
