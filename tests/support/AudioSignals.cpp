#include "tests/support/AudioSignals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace audiotest {

namespace {
int endOf(const std::vector<float>& samples, int to) { return to < 0 ? int(samples.size()) : to; }
}  // namespace

std::vector<float*> Signal::pointers() {
  std::vector<float*> result;
  for (auto& channel : channels) result.push_back(channel.data());
  return result;
}

void renderInBlocks(Signal& signal, int block, const std::function<void(float* const* channels, int frames)>& render) {
  const auto channels = signal.pointers();
  std::vector<float*> at(channels.size());
  for (int done = 0; done < signal.frames(); done += block) {
    for (size_t c = 0; c < channels.size(); ++c) at[c] = channels[c] + done;
    render(at.data(), std::min(block, signal.frames() - done));
  }
}

Signal sine(double frequency, double amplitude, double seconds, double sampleRate, int channelCount) {
  Signal signal(channelCount, int(std::lround(seconds * sampleRate)));
  for (auto& channel : signal.channels)
    for (size_t i = 0; i < channel.size(); ++i)
      channel[i] = float(amplitude * std::sin(2 * std::numbers::pi * frequency * double(i) / sampleRate));
  return signal;
}

Signal noise(double amplitude, double seconds, double sampleRate, int channelCount) {
  std::mt19937 generator(7);
  std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
  Signal signal(channelCount, int(std::lround(seconds * sampleRate)));
  for (auto& channel : signal.channels)
    for (float& sample : channel) sample = float(amplitude) * distribution(generator);
  return signal;
}

Signal withSilenceAfter(Signal signal, double seconds, double sampleRate) {
  for (auto& channel : signal.channels)
    channel.resize(channel.size() + size_t(std::lround(seconds * sampleRate)), 0.0f);
  return signal;
}

double energy(const std::vector<float>& samples, int from, int to) {
  double sum = 0;
  for (int i = from; i < endOf(samples, to); ++i) sum += double(samples[i]) * samples[i];
  return sum;
}

double rmsDb(const std::vector<float>& samples, int from, int to) {
  int count = endOf(samples, to) - from;
  return 10 * std::log10(std::max(energy(samples, from, to) / std::max(count, 1), 1e-30));
}

double peakDb(const std::vector<float>& samples, int from, int to) {
  float peak = 0;
  for (int i = from; i < endOf(samples, to); ++i) peak = std::max(peak, std::fabs(samples[i]));
  return 20 * std::log10(std::max(double(peak), 1e-15));
}

double measuredFrequency(const std::vector<float>& samples, double sampleRate, int from, int to) {
  double first = -1, last = -1;
  int crossings = 0;
  for (int i = from + 1; i < endOf(samples, to); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      double at = (i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  return crossings < 2 ? 0 : (crossings - 1) * sampleRate / (last - first);
}

}  // namespace audiotest
