#include "tests/studio/audio/TapChain.h"

#include "studio/audio/SBAudioTapProcessor.h"

namespace testsupport {

Signal throughTap(platform::media::AudioProcessingTap& tap, Signal signal, int block, double sampleRate) {
  tap.init();
  tap.prepare({sampleRate, int(signal.channels.size())}, block);
  const int channelCount = int(signal.channels.size());
  renderInBlocks(signal, block,
                 [&](float* const* channels, int frames) { tap.process(channels, channelCount, frames); });
  tap.unprepare();
  tap.finalize();
  return signal;
}

Signal throughProcessor(const std::shared_ptr<SBAudioTapProcessor>& processor, const QVariantMap& metadata,
                        Signal signal) {
  platform::media::AssetTrack track;
  track.trackId = 1;
  auto parameters = processor->audioMixInputParametersForTrack(&track, metadata);
  return throughTap(*parameters->tap, std::move(signal));
}

}  // namespace testsupport
