#pragma once

#include <functional>
#include <vector>

namespace audiotest {

// Planar test audio: one vector of samples per channel.
struct Signal {
  std::vector<std::vector<float>> channels;

  Signal(int channelCount, int frames) : channels(channelCount, std::vector<float>(frames, 0.0f)) {}
  int frames() const { return channels.empty() ? 0 : int(channels[0].size()); }
  std::vector<float*> pointers();
};

// Hands `signal` to `render` in place, in blocks of at most `block` frames.
void renderInBlocks(Signal& signal, int block, const std::function<void(float* const* channels, int frames)>& render);

Signal sine(double frequency, double amplitude, double seconds, double sampleRate = 48000, int channelCount = 2);
Signal noise(double amplitude, double seconds, double sampleRate = 48000, int channelCount = 2);
// `signal` followed by `seconds` of silence.
Signal withSilenceAfter(Signal signal, double seconds, double sampleRate = 48000);

// Level of a stretch of one channel, in dB relative to full scale.
double rmsDb(const std::vector<float>& samples, int from = 0, int to = -1);
double peakDb(const std::vector<float>& samples, int from = 0, int to = -1);
double energy(const std::vector<float>& samples, int from = 0, int to = -1);
// Frequency from the rising zero crossings of a stretch of a steady tone.
double measuredFrequency(const std::vector<float>& samples, double sampleRate, int from = 0, int to = -1);
// The frequency over every run of `periods` consecutive periods of a stretch of a
// steady tone, one figure per period it starts at.
std::vector<double> windowedFrequencies(const std::vector<float>& samples, double sampleRate, int periods, int from = 0,
                                        int to = -1);

}  // namespace audiotest
