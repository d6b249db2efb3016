/*
 * Repeats a signal through one circular buffer per channel, feeding each echo back into its
 * buffer. parametersChanged turns the parameters into a frame offset and two gains for process,
 * and it needs the capacity that allocate works out first.
 */
#include "platform/audio/DelayUnit.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

namespace {
constexpr double longestDecayMilliseconds = 50;
constexpr double strongestFeedback = 0.8;
}  // namespace

DelayUnit::DelayUnit() {
  delayTime_ = declareParameter(DelayTime, 250, 1, maximumDelayMilliseconds);
  decay_ = declareParameter(Decay, 0, 0, longestDecayMilliseconds);
  mix_ = declareParameter(DelayMix, 25, 0, 100);
}

bool DelayUnit::isNeutral() const { return value(decay_) == 0.0f || value(mix_) == 0.0f; }

bool DelayUnit::allocate() {
  // The extra frame makes room for the longest delay: at 48000 Hz, 2000 ms is 96000 frames in a
  // line of 96001, so the read position never wraps onto the write position.
  capacity_ = int(std::ceil(sampleRate() * maximumDelayMilliseconds / 1000.0)) + 1;
  lines_.assign(channelCount(), std::vector<float>(capacity_, 0.0f));
  return true;
}

void DelayUnit::release() { lines_.clear(); }

void DelayUnit::clearState() {
  for (auto& line : lines_) std::fill(line.begin(), line.end(), 0.0f);
  writeIndex_ = 0;
}

void DelayUnit::parametersChanged() {
  delayFrames_ = std::clamp(int(std::lround(sampleRate() * value(delayTime_) / 1000.0)), 1, capacity_ - 1);
  feedback_ = float(strongestFeedback * value(decay_) / longestDecayMilliseconds);
  wetGain_ = value(mix_) / 100.0f;
}

// Each line holds the echo train (x + feedback * earlier echoes), scaled by the
// feedback so that a decay of 0 fades the effect out smoothly.
void DelayUnit::process(float* const* channels, int frames) {
  int write = 0;
  for (int c = 0; c < channelCount(); ++c) {
    float* samples = channels[c];
    float* line = lines_[c].data();
    // Every channel starts at the same index; the shared one moves on only after the last channel.
    write = writeIndex_;
    for (int i = 0; i < frames; ++i) {
      int read = write - delayFrames_;
      if (read < 0) read += capacity_;
      float echo = line[read];
      line[write] = feedback_ * (samples[i] + echo);
      samples[i] += wetGain_ * echo;
      if (++write == capacity_) write = 0;
    }
  }
  writeIndex_ = write;
}

}  // namespace platform::audio
