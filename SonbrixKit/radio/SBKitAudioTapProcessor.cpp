/*
 * Multiplies the samples of one mix track in place by a factor derived from the processor's gain.
 * The tap shares ownership of its processor, so a gain set there later is picked up by the next
 * buffer, and the format given to `prepare` can be read back from the processor.
 */
#include "SonbrixKit/radio/SBKitAudioTapProcessor.h"

#include "SonbrixKit/radio/SBAudioStreamingPlayer.h"

// The tap itself: holds its processor from creation until the mix lets it go.
class SBKitAudioTap final : public platform::media::AudioProcessingTap {
 public:
  explicit SBKitAudioTap(std::shared_ptr<SBKitAudioTapProcessor> processor) : processor_(std::move(processor)) {}

  void prepare(const platform::media::TapFormat& format, int) override { processor_->format_ = format; }
  void process(float* const* channels, int channelCount, int frameCount) override {
    // 0 dB is a factor of 1, so the samples can stay untouched.
    if (processor_->replayGain() == 0) return;
    const auto scale = static_cast<float>(processor_->replayGainScale());
    for (int c = 0; c < channelCount; ++c) {
      for (int i = 0; i < frameCount; ++i) channels[c][i] *= scale;
    }
  }

 private:
  std::shared_ptr<SBKitAudioTapProcessor> processor_;
};

double SBKitAudioTapProcessor::replayGainScale() const { return SBAudioStreamingPlayer::replayGainScale(replayGain()); }

std::optional<platform::media::AudioMixInputParameters> SBKitAudioTapProcessor::audioMixInputParametersForTrack(
    int trackId) {
  if (trackId <= 0) return std::nullopt;
  platform::media::AudioMixInputParameters parameters;
  parameters.trackId = trackId;
  // `shared_from_this` throws unless a `shared_ptr` already owns the processor.
  parameters.tap = std::make_shared<SBKitAudioTap>(shared_from_this());
  return parameters;
}
