#pragma once

namespace platform::media {

enum class SampleFormat { Float32, Int16, Float64 };

// A linear PCM stream description. Zero for the rate or the channel count means
// "as the source has it" where a reader is asked for a format.
struct PcmFormat {
  double sampleRate = 0;
  int channelCount = 0;
  SampleFormat sampleFormat = SampleFormat::Float32;
  bool interleaved = true;

  bool operator==(const PcmFormat&) const = default;
};

}  // namespace platform::media