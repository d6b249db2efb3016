#include "platform/audio/ReverbUnit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

// Delay lengths in frames at 44.1 kHz, mutually prime so the echoes do not line up.
constexpr std::array<int, 8> kCombLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllPassLengths = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr double kReferenceRate = 44100;

constexpr float kRoomFeedback = 0.84f;
constexpr float kDamping = 0.2f;
constexpr float kAllPassFeedback = 0.5f;
constexpr float kInputGain = 0.015f;

std::vector<float> delayLine(int lengthAtReference, double sampleRate) {
  int length = std::max(1, int(std::lround(lengthAtReference * sampleRate / kReferenceRate)));
  return std::vector<float>(length, 0.0f);
}

}  // namespace

ReverbUnit::ReverbUnit() { mix_ = declareParameter(WetDryMix, 0, 0, 100); }

bool ReverbUnit::isNeutral() const { return value(mix_) == 0.0f; }

bool ReverbUnit::allocate() {
  tanks_.assign(channelCount(), {});
  for (int c = 0; c < channelCount(); ++c) {
    int spread = (c % 2) * kStereoSpread;
    for (int length : kCombLengths) tanks_[c].combs.push_back({delayLine(length + spread, sampleRate())});
    for (int length : kAllPassLengths) tanks_[c].allPasses.push_back({delayLine(length + spread, sampleRate())});
  }
  return true;
}

void ReverbUnit::release() { tanks_.clear(); }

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

float ReverbUnit::Tank::run(float input) {
  float sum = 0;
  for (auto& comb : combs) {
    float delayed = comb.buffer[comb.index];
    comb.filterStore = delayed * (1.0f - kDamping) + comb.filterStore * kDamping;
    comb.buffer[comb.index] = input + comb.filterStore * kRoomFeedback;
    if (++comb.index == int(comb.buffer.size())) comb.index = 0;
    sum += delayed;
  }
  for (auto& allPass : allPasses) {
    float delayed = allPass.buffer[allPass.index];
    allPass.buffer[allPass.index] = sum + delayed * kAllPassFeedback;
    if (++allPass.index == int(allPass.buffer.size())) allPass.index = 0;
    sum = delayed - sum;
  }
  return sum;
}

void ReverbUnit::process(float* const* channels, int frames) {
  const float wet = value(mix_) / 100.0f;
  const float dry = 1.0f - wet;
  const int count = channelCount();
  for (int i = 0; i < frames; ++i) {
    // Every tank hears the mono sum, as in a real room; the spread decorrelates them.
    float input = 0;
    for (int c = 0; c < count; ++c) input += channels[c][i];
    input *= kInputGain;
    for (int c = 0; c < count; ++c) channels[c][i] = dry * channels[c][i] + wet * tanks_[c].run(input);
  }
}

}  // namespace platform
