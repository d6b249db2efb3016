/*
 * Presents a sound device as the output that players render to. start opens an output-only device
 * stream, and the stream's callback hands each cycle's buffers, frame count and host time to the
 * player's render function.
 */
#include "platform/audio/DeviceAudioOutput.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/DeviceClock.h"

namespace platform::audio {

namespace {

class OutputStream final : public media::AudioOutputStream {
 public:
  explicit OutputStream(std::unique_ptr<AudioStream> stream) : stream_(std::move(stream)) {}

 private:
  std::unique_ptr<AudioStream> stream_;
};

}  // namespace

// The clock is built from the member, not the parameter, which the move has already emptied; this
// relies on device_ being declared before clock_.
DeviceAudioOutput::DeviceAudioOutput(std::shared_ptr<AudioDevice> device, media::AudioOutputFormat format)
    : device_(std::move(device)), format_(format), clock_(std::make_shared<DeviceClock>(device_)) {}

DeviceAudioOutput::~DeviceAudioOutput() = default;

double DeviceAudioOutput::latency() const { return device_->outputLatency(); }

std::shared_ptr<media::Clock> DeviceAudioOutput::clock() const { return clock_; }

std::unique_ptr<media::AudioOutputStream> DeviceAudioOutput::start(Render render, foundation::Error* error) {
  AudioStreamConfiguration configuration;
  configuration.sampleRate = format_.sampleRate;
  configuration.framesPerBuffer = format_.framesPerBuffer;
  configuration.inputChannels = 0;
  configuration.outputChannels = format_.channelCount;
  auto stream = device_->openStream(
      configuration,
      [render = std::move(render)](const AudioIOCycle& cycle) {
        render(cycle.output, cycle.outputChannels, cycle.frames, cycle.hostTime);
      },
      error);
  // A failed open is passed on as null, and reporting the reason is left to openStream, which was
  // given the error pointer.
  if (!stream) return nullptr;
  return std::make_unique<OutputStream>(std::move(stream));
}

}  // namespace platform::audio
