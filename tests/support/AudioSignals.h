#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Test audio, planar: one vector of samples per channel. Interleaved views for the
// interfaces that take frames of interleaved samples.
struct Signal {
  std::vector<std::vector<float>> channels;

  Signal() = default;
  Signal(int channelCount, int frames) : channels(channelCount, std::vector<float>(frames, 0.0f)) {}
  int frames() const { return channels.empty() ? 0 : int(channels[0].size()); }
  int channelCount() const { return int(channels.size()); }
  std::vector<float*> pointers();
  std::vector<float> interleaved() const;
  static Signal fromInterleaved(const std::vector<float>& samples, int channelCount);
};

// Hands `signal` to `render` in place, in blocks of at most `block` frames.
void renderInBlocks(Signal& signal, int block, const std::function<void(float* const* channels, int frames)>& render);

// The same sine on every channel; `seconds` is rounded to whole frames.
Signal sine(double frequency, double amplitude, double seconds, double sampleRate = 48000, int channelCount = 2);
Signal noise(double amplitude, double seconds, double sampleRate = 48000, int channelCount = 2);
// `signal` followed by `seconds` of silence.
Signal withSilenceAfter(Signal signal, double seconds, double sampleRate = 48000);

// 16-bit samples of float ones (full scale 32768, clamped), and the float values that
// survive that rounding: what a lossless 16-bit file gives back.
std::vector<int16_t> toInt16(const std::vector<float>& samples);
Signal quantisedToInt16(const Signal& signal);

// Levels of a stretch [from, to) of one channel; `to` < 0 means the end.
double energy(const std::vector<float>& samples, int from = 0, int to = -1);
// Root-mean-square level, linear (a full-scale sine has 1/√2) and in dB relative to full scale.
double rms(const std::vector<float>& samples, int from = 0, int to = -1);
double rmsDb(const std::vector<float>& samples, int from = 0, int to = -1);
double peakDb(const std::vector<float>& samples, int from = 0, int to = -1);
// Frequency from the rising zero crossings of a stretch of a steady tone.
double measuredFrequency(const std::vector<float>& samples, double sampleRate, int from = 0, int to = -1);
// The frequency over every run of `periods` consecutive periods of a stretch of a
// steady tone, one figure per period it starts at.
std::vector<double> windowedFrequencies(const std::vector<float>& samples, double sampleRate, int periods, int from = 0,
                                        int to = -1);
// Where, in 50 ms steps over `seconds` from frame `from`, `samples` are not a steady
// tone of `frequency` (within 10 Hz, louder than -30 dB): each such stretch's time,
// frequency and level; empty when they are that tone throughout.
std::string whereNotATone(const std::vector<float>& samples, double sampleRate, double frequency, int from,
                          double seconds);
// The first frame louder than `threshold` (linear), or -1 when there is none.
int firstSoundAt(const std::vector<float>& samples, float threshold = 1e-3f);
// Where, over `seconds` from frame `from`, sound breaks off into silence (no sample
// above 1e-4) for longer than `longerThan` seconds: each gap's time from `from` and
// its length. A tone has no such stretch: only dropped sound does.
struct SilentGap {
  double at = 0;
  double seconds = 0;
};
std::vector<SilentGap> findSilentGaps(const std::vector<float>& samples, double sampleRate, double longerThan, int from,
                                      double seconds);
// The same gaps in words; empty when there is none.
std::string silentGaps(const std::vector<float>& samples, double sampleRate, double longerThan, int from,
                       double seconds);

// Where a steady tone of `frequency`, over `seconds` from its first sound, breaks off
// into silence for longer than 1 ms or is not that tone (both as above); "nothing
// heard" without a sound; empty when it runs on throughout, as a loop that wraps
// without a break does.
std::string whereAToneBreaks(const std::vector<float>& samples, double sampleRate, double frequency, double seconds);

// How smoothly a stretch of a steady tone of `frequency` runs, as an ear hears a
// click or a drop in it: the largest step between neighbouring samples as a
// multiple of the largest a clean sine of the stretch's median level takes, and how far
// the level over the quietest run of whole periods (about 25 ms) falls below the
// stretch's median level, in dB.
struct ToneSmoothness {
  double stepRatio = 0;
  double deepestDipDb = 0;
};
ToneSmoothness toneSmoothness(const std::vector<float>& samples, double sampleRate, double frequency);

}  // namespace testsupport
