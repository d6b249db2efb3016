/*
 * Adds reverberation to the channels in place. The setup sizes one tank of delay lines per channel
 * for the current sample rate, and each block is then summed to one scaled mono signal that is run
 * through every tank and mixed back into that tank's channel. The tanks keep their delay contents
 * and positions between blocks, so echoes carry over from one call to the next until the state is
 * cleared. Processing relies on the buffers made in the setup and allocates nothing itself.
 */
#include "platform/audio/ReverbUnit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::audio {

namespace {

// Delay lengths in frames at 44.1 kHz, mutually prime so the echoes do not line up.
constexpr std::array<int, 8> combLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> allPassLengths = {556, 441, 341, 225};
constexpr int stereoSpread = 23;
constexpr double referenceRate = 44100;

constexpr float roomFeedback = 0.84f;
constexpr float damping = 0.2f;
constexpr float allPassFeedback = 0.5f;
// Offsets the gain of the combs: a steady input grows by 1 / (1 - 0.84) = 6.25 in each, 50 over
// the eight, so one channel at 1.0 settles at 0.75 in the wet signal.
constexpr float inputGain = 0.015f;

// Scales a length to the actual rate, so 1116 frames become 1215 at 48 kHz. At least one frame is
// kept, since an empty line would make the index modulo divide by zero.
std::vector<float> delayLine(int lengthAtReference, double sampleRate) {
  int length = std::max(1, int(std::lround(lengthAtReference * sampleRate / referenceRate)));
  return std::vector<float>(length, 0.0f);
}

}  // namespace

ReverbUnit::ReverbUnit() { mix_ = declareParameter(WetDryMix, 0, 0, 100); }

bool ReverbUnit::isNeutral() const { return value(mix_) == 0.0f; }

bool ReverbUnit::allocate() {
  tanks_.assign(channelCount(), {});
  for (int c = 0; c < channelCount(); ++c) {
    int spread = (c % 2) * stereoSpread;
    for (size_t k = 0; k < combLengths.size(); ++k)
      tanks_[c].combs[k].buffer = delayLine(combLengths[k] + spread, sampleRate());
    for (size_t k = 0; k < allPassLengths.size(); ++k)
      tanks_[c].allPasses[k].buffer = delayLine(allPassLengths[k] + spread, sampleRate());
  }
  input_.assign(maxFrames(), 0.0f);
  wet_.assign(maxFrames(), 0.0f);
  return true;
}

void ReverbUnit::release() {
  tanks_.clear();
  input_.clear();
  wet_.clear();
}

// Filter stores are cleared along with the lines, or a remnant of the old sound would feed back
// into the combs.
void ReverbUnit::clearState() {
  for (auto& tank : tanks_) {
    for (auto& comb : tank.combs) {
      std::fill(comb.buffer.begin(), comb.buffer.end(), 0.0f);
      comb.index = 0;
      comb.filterStore = 0;
    }
    for (auto& allPass : tank.allPasses) {
      std::fill(allPass.buffer.begin(), allPass.buffer.end(), 0.0f);
      allPass.index = 0;
    }
  }
}

void ReverbUnit::AllPass::run(float* samples, int frames) {
  const int size = int(buffer.size());
  for (int done = 0; done < frames;) {
    // Stretches that end where the buffer wraps keep the inner loop free of index checks.
    int stretch = std::min(frames - done, size - index);
    float* line = buffer.data() + index;
    float* x = samples + done;
    for (int i = 0; i < stretch; ++i) {
      float delayed = line[i];
      // The delayed sample must be read before this write, as both use the same slot.
      line[i] = x[i] + delayed * allPassFeedback;
      x[i] = delayed - x[i];
    }
    done += stretch;
    index = (index + stretch) % size;
  }
}

void ReverbUnit::Tank::run(const float* input, float* output, int frames) {
  constexpr int count = int(combLengths.size());
  for (int done = 0; done < frames;) {
    // The combs run side by side, in stretches in which none of them wraps.
    int stretch = frames - done;
    std::array<float*, count> lines;
    std::array<float, count> stores;
    for (int k = 0; k < count; ++k) {
      // The shortest remaining run among the combs sets the stretch; each index stays below its
      // size, so it is at least 1 and the loop advances.
      stretch = std::min(stretch, int(combs[k].buffer.size()) - combs[k].index);
      lines[k] = combs[k].buffer.data() + combs[k].index;
      stores[k] = combs[k].filterStore;
    }
    for (int i = 0; i < stretch; ++i) {
      float in = input[done + i];
      float sum = 0;
      for (int k = 0; k < count; ++k) {
        float delayed = lines[k][i];
        // A one-pole low-pass inside the loop: its weights 0.8 and 0.2 sum to 1, so feedback stays
        // at 0.84 or less and the tail decays, high frequencies first.
        stores[k] = delayed * (1.0f - damping) + stores[k] * damping;
        lines[k][i] = in + stores[k] * roomFeedback;
        sum += delayed;
      }
      output[done + i] = sum;
    }
    for (int k = 0; k < count; ++k) {
      combs[k].filterStore = stores[k];
      combs[k].index = (combs[k].index + stretch) % int(combs[k].buffer.size());
    }
    done += stretch;
  }
  for (auto& allPass : allPasses) allPass.run(output, frames);
}

void ReverbUnit::process(float* const* channels, int frames) {
  const float wet = value(mix_) / 100.0f;
  const float dry = 1.0f - wet;
  const int count = channelCount();
  // Every tank hears the mono sum, as in a real room; the spread decorrelates them.
  std::fill_n(input_.begin(), frames, 0.0f);
  // The sum must be complete before the next loop overwrites the channels. `frames` may not exceed
  // `maxFrames()`, the size of both work buffers.
  for (int c = 0; c < count; ++c)
    for (int i = 0; i < frames; ++i) input_[i] += channels[c][i] * inputGain;
  for (int c = 0; c < count; ++c) {
    tanks_[c].run(input_.data(), wet_.data(), frames);
    float* samples = channels[c];
    for (int i = 0; i < frames; ++i) samples[i] = dry * samples[i] + wet * wet_[i];
  }
}

}  // namespace platform::audio
