/*
 * Builds, converts and measures test audio in memory. The generators fill a planar Signal, while
 * the measuring functions take one channel as a plain vector. The tone checks rest on one another:
 * risingZeroCrossings yields the frequencies, rms the levels, and whereAToneBreaks finds the
 * onset, then joins the words of silentGaps and whereNotATone. Nothing is kept between calls.
 */
#include "tests/support/AudioSignals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>

namespace testsupport {

namespace {
// The end of a stretch: `to`, or the end of the samples when `to` is negative or past them.
int endOf(const std::vector<float>& samples, int to) {
  // Only the end is clamped: `from` must not be negative, while one past the end gives an empty
  // stretch.
  return to < 0 || to > int(samples.size()) ? int(samples.size()) : to;
}
}  // namespace

std::vector<float*> Signal::pointers() {
  std::vector<float*> result;
  for (auto& channel : channels) result.push_back(channel.data());
  return result;
}

std::vector<float> Signal::interleaved() const {
  // The first channel sets the size, so the channels must be equally long. In stereo, frame 3 of
  // channel 1 lands at 3 * 2 + 1 = 7.
  std::vector<float> samples(size_t(frames()) * channels.size());
  for (size_t c = 0; c < channels.size(); ++c)
    for (size_t i = 0; i < channels[c].size(); ++i) samples[i * channels.size() + c] = channels[c][i];
  return samples;
}

Signal Signal::fromInterleaved(const std::vector<float>& samples, int channelCount) {
  // Integer division drops an incomplete last frame: 7 stereo samples give 3 frames. No channels
  // give an empty signal instead of a division by zero.
  Signal signal(channelCount, channelCount ? int(samples.size() / size_t(channelCount)) : 0);
  for (size_t i = 0; i < size_t(signal.frames()) * size_t(channelCount); ++i)
    signal.channels[i % size_t(channelCount)][i / size_t(channelCount)] = samples[i];
  return signal;
}

void renderInBlocks(Signal& signal, int block, const std::function<void(float* const* channels, int frames)>& render) {
  const auto channels = signal.pointers();
  std::vector<float*> at(channels.size());
  // The last block may be short: 1000 frames in blocks of 480 arrive as 480, 480 and 40. `block`
  // must be positive for the loop to end.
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
  // The fixed seed repeats the same noise on each call; one generator runs on through the
  // channels, so they differ from each other.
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

std::vector<int16_t> toInt16(const std::vector<float>& samples) {
  std::vector<int16_t> result(samples.size());
  // Clamping comes before the narrowing, which could not hold the value: 1.0 scales to 32768 and
  // becomes 32767, while -1.0 fits as -32768.
  for (size_t i = 0; i < samples.size(); ++i)
    result[i] = int16_t(std::clamp(std::lround(samples[i] * 32768.0), -32768L, 32767L));
  return result;
}

Signal quantisedToInt16(const Signal& signal) {
  Signal result = signal;
  for (auto& channel : result.channels) {
    const std::vector<int16_t> quantised = toInt16(channel);
    for (size_t i = 0; i < channel.size(); ++i) channel[i] = float(quantised[i]) / 32768.0f;
  }
  return result;
}

double energy(const std::vector<float>& samples, int from, int to) {
  double sum = 0;
  for (int i = from; i < endOf(samples, to); ++i) sum += double(samples[i]) * samples[i];
  return sum;
}

double rms(const std::vector<float>& samples, int from, int to) {
  const int count = endOf(samples, to) - from;
  return count > 0 ? std::sqrt(energy(samples, from, to) / count) : 0;
}

double rmsDb(const std::vector<float>& samples, int from, int to) {
  // The floor keeps silence finite, at -300 dB; a level of 0.5 gives about -6 dB.
  return 20 * std::log10(std::max(rms(samples, from, to), 1e-15));
}

double peakDb(const std::vector<float>& samples, int from, int to) {
  float peak = 0;
  for (int i = from; i < endOf(samples, to); ++i) peak = std::max(peak, std::fabs(samples[i]));
  return 20 * std::log10(std::max(double(peak), 1e-15));
}

namespace {
// Where a steady tone rises through zero, interpolated between samples.
std::vector<double> risingZeroCrossings(const std::vector<float>& samples, int from, int to) {
  std::vector<double> crossings;
  // Starting at from + 1 keeps both samples of a pair inside the stretch. A sample of exactly zero
  // counts only as the upper side, so no crossing is found twice. From -0.1 to 0.3 the crossing
  // lies -0.1 / -0.4 = 0.25 of a frame after the first.
  for (int i = from + 1; i < endOf(samples, to); ++i)
    if (samples[i - 1] < 0 && samples[i] >= 0)
      crossings.push_back((i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]));
  return crossings;
}
}  // namespace

double measuredFrequency(const std::vector<float>& samples, double sampleRate, int from, int to) {
  const std::vector<double> crossings = risingZeroCrossings(samples, from, to);
  if (crossings.size() < 2) return 0;
  // The crossings span one period fewer than their number: 11 of them over 1000 frames at 48000
  // give 10 * 48000 / 1000 = 480 Hz.
  return double(crossings.size() - 1) * sampleRate / (crossings.back() - crossings.front());
}

std::vector<double> windowedFrequencies(const std::vector<float>& samples, double sampleRate, int periods, int from,
                                        int to) {
  const std::vector<double> crossings = risingZeroCrossings(samples, from, to);
  std::vector<double> frequencies;
  for (size_t i = 0; i + periods < crossings.size(); ++i)
    frequencies.push_back(periods * sampleRate / (crossings[i + periods] - crossings[i]));
  return frequencies;
}

std::string whereNotATone(const std::vector<float>& samples, double sampleRate, double frequency, int from,
                          double seconds) {
  std::ostringstream faults;
  const int step = int(sampleRate * 0.05);
  const int end = from + int(std::lround(seconds * sampleRate));
  // A remainder shorter than a step is not judged. Steps past the last sample measure 0 Hz and
  // -300 dB, so audio that stops early is reported.
  for (int at = from; at + step <= end; at += step) {
    const double measured = measuredFrequency(samples, sampleRate, at, at + step);
    const double level = rmsDb(samples, at, at + step);
    if (std::abs(measured - frequency) > 10 || level < -30)
      faults << (at - from) / sampleRate << " s: " << measured << " Hz, " << level << " dB; ";
  }
  return faults.str();
}

ToneSmoothness toneSmoothness(const std::vector<float>& samples, double sampleRate, double frequency) {
  // Windows of whole periods keep the level from rippling with the phase: 440 Hz gives 11 periods,
  // which is 1200 frames at 48000.
  const int periods = std::max(1, int(std::lround(0.025 * frequency)));
  const int window = int(std::lround(periods * sampleRate / frequency));
  const int count = int(samples.size());
  if (count < window) return {};
  std::vector<double> levels;
  for (int from = 0; from + window <= count; from += window / 10) levels.push_back(rms(samples, from, from + window));
  std::vector<double> sorted = levels;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const double median = sorted[sorted.size() / 2];
  const double quietest = *std::min_element(levels.begin(), levels.end());
  float step = 0;
  for (int i = 1; i < count; ++i) step = std::max(step, std::abs(samples[i] - samples[i - 1]));
  // Neighbouring samples of a sine differ by at most 2 * amplitude * sin(pi * frequency / rate),
  // and the amplitude is the median level times the root of 2. For 440 Hz at 48000 and amplitude
  // 0.5 that is about 0.029, so a jump of 0.29 gives a ratio near 10.
  const double cleanStep = 2 * median * std::numbers::sqrt2 * std::sin(std::numbers::pi * frequency / sampleRate);
  return {cleanStep > 0 ? step / cleanStep : 0, 20 * std::log10(median / std::max(quietest, 1e-9))};
}

int firstSoundAt(const std::vector<float>& samples, float threshold) {
  const auto found =
      std::find_if(samples.begin(), samples.end(), [threshold](float sample) { return std::abs(sample) > threshold; });
  return found == samples.end() ? -1 : int(found - samples.begin());
}

std::vector<SilentGap> findSilentGaps(const std::vector<float>& samples, double sampleRate, double longerThan, int from,
                                      double seconds) {
  std::vector<SilentGap> gaps;
  const int end = std::min(int(samples.size()), from + int(std::lround(seconds * sampleRate)));
  const int shortest = int(std::ceil(longerThan * sampleRate));
  int quietSince = from;
  // Runs one past the last frame, reading no sample there, so that a silence reaching the end is
  // closed too. Loud frames 99 and 150 leave 50 quiet ones between them, a gap when `shortest` is
  // 48.
  for (int at = from; at <= end; ++at) {
    if (at < end && std::abs(samples[at]) <= 1e-4f) continue;
    if (at - quietSince > shortest) gaps.push_back({(quietSince - from) / sampleRate, (at - quietSince) / sampleRate});
    quietSince = at + 1;
  }
  return gaps;
}

std::string silentGaps(const std::vector<float>& samples, double sampleRate, double longerThan, int from,
                       double seconds) {
  std::ostringstream words;
  for (const SilentGap& gap : findSilentGaps(samples, sampleRate, longerThan, from, seconds))
    words << gap.at << " s: " << gap.seconds * 1000 << " ms; ";
  return words.str();
}

std::string whereAToneBreaks(const std::vector<float>& samples, double sampleRate, double frequency, double seconds) {
  const int onset = firstSoundAt(samples);
  if (onset < 0) return "nothing heard";
  // The two checks complement each other: a gap of a few milliseconds can vanish in the level of a
  // 50 ms step, while findSilentGaps stops at the last sample, where whereNotATone goes on and
  // reports the missing rest.
  return silentGaps(samples, sampleRate, 0.001, onset, seconds) +
         whereNotATone(samples, sampleRate, frequency, onset, seconds);
}

}  // namespace testsupport
