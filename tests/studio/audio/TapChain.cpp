#include "tests/studio/audio/TapChain.h"

#include "studio/audio/SBAudioTapProcessor.h"

#include <algorithm>

namespace audiotest {

Signal throughTap(platform::AudioProcessingTap& tap, Signal signal, int block, double sampleRate) {
  tap.init();
  tap.prepare({sampleRate, int(signal.channels.size())}, block);
  auto channels = signal.pointers();
  for (int done = 0; done < signal.frames(); done += block) {
    std::vector<float*> at;
    for (float* c : channels) at.push_back(c + done);
    tap.process(at.data(), int(at.size()), std::min(block, signal.frames() - done));
  }
  tap.unprepare();
  tap.finalize();
  return signal;
}

Signal throughProcessor(const std::shared_ptr<SBAudioTapProcessor>& processor, const QVariantMap& metadata,
                        Signal signal) {
  platform::AssetTrack track;
  track.trackId = 1;
  auto parameters = processor->audioMixInputParametersForTrack(&track, metadata);
  return throughTap(*parameters->tap, std::move(signal));
}

}  // namespace audiotest
