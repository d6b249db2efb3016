#pragma once

#include "platform/foundation/Error.h"

#include <QString>

#include <vector>

struct SBReplayGainFilterCoefficients;

// The ReplayGain loudness analysis of one piece of audio: equal-loudness and
// high-pass filtering, 50 ms mean-square windows in a histogram of 0.01 dB
// steps, and the title gain from its 95th percentile against the 64.82 dB
// pink-noise reference. Samples are on the 16-bit scale (full scale 32767).
// Each object holds its own state, so analyses may run side by side; one
// object is used by one thread at a time.
class SBReplayGainAnalysis {
 public:
  static constexpr int order = 10;  // of the equal-loudness filter
  static constexpr int histogramSize = 12000;
  // The gain of audio that held no complete window.
  static constexpr float noWindowGain = -24601.0f;

  struct FileLoudness {
    float gain = noWindowGain;  // dB
    float peak = 0;             // largest magnitude of the first two channels, full scale 1.0
  };
  // Reads the file whole and measures its first two channels (one channel counts
  // as two identical ones). False with `error` when the file cannot be opened or
  // its sample rate has no filter; a read error part-way measures what came before.
  static bool measureFile(const QString& path, FileLoudness* result, platform::foundation::Error* error);

  // False for a sample rate without filter coefficients (see `supportsSampleRate`).
  bool initWithSampleRate(long sampleRate);
  static bool supportsSampleRate(long sampleRate);
  // Window length in samples at the initialised rate.
  int windowLength() const { return window_; }

  // One block of `count` samples per channel; `right` is ignored for one channel.
  // False when not initialised or for a channel count other than 1 or 2.
  bool analyzeSamples(const double* left, const double* right, long count, int channelCount);

  // The gain in dB that brings the audio to the reference, then clears the
  // histogram and filter state for the next piece at the same rate.
  float titleGain();

 private:
  struct Channel {
    // Each stage's last `order` samples (the history carried across windows and
    // calls) followed by room for one run of up to a window.
    std::vector<double> input;
    std::vector<double> equalised;
    std::vector<double> output;
    double sum = 0;
  };
  void filterRun(const double* left, const double* right, long count);
  void closeWindow();
  void clearState();

  const SBReplayGainFilterCoefficients* filters_ = nullptr;
  int window_ = 0;
  long windowFill_ = 0;
  Channel left_;
  Channel right_;
  std::vector<unsigned> histogram_ = std::vector<unsigned>(histogramSize, 0);
};
