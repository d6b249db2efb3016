/*
 * Runs test audio through an audio processing tap, either by calling the tap's life cycle directly
 * or by letting a mix reader pull a file through it. Either way the result comes back as a signal
 * that tests can measure.
 */
#include "tests/studio/audio/TapChain.h"

#include "platform/media/Asset.h"
#include "platform/media/AudioMixReader.h"
#include "platform/media/Composition.h"
#include "studio/audio/SBAudioTapProcessor.h"

#include <gtest/gtest.h>

namespace testsupport {

Signal throughTap(platform::media::AudioProcessingTap& tap, Signal signal, int block, double sampleRate) {
  tap.init();
  tap.prepare({sampleRate, int(signal.channels.size())}, block);
  const int channelCount = int(signal.channels.size());
  // The tap overwrites each block in place, so signal holds the output once this returns.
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
  // The track carries nothing but an identifier, and the tap is used unchecked, so the metadata
  // has to be such that the processor makes one. The signal runs at the default 48000 Hz.
  auto parameters = processor->audioMixInputParametersForTrack(&track, metadata);
  return throughTap(*parameters->tap, std::move(signal));
}

Signal playedThroughTap(const QString& path, const QVariantMap& metadata, double sampleRate, int channelCount) {
  using namespace platform::media;
  platform::foundation::Error error;
  const auto asset = Asset::open(path, &error);
  EXPECT_TRUE(asset) << error.description().toStdString();
  // ASSERT cannot be used in a function that returns a value, so the failure is recorded and an
  // empty signal returned.
  if (!asset) return {};
  const AssetTrack source = asset->tracksWithMediaType(MediaType::Audio).front();
  auto composition = std::make_shared<Composition>();
  const auto track = composition->addMutableTrack(MediaType::Audio);
  track->insertTimeRange(source.timeRange, *asset, source, MediaTime::zero(), nullptr);
  AssetTrack compositionTrack;
  // The mix is matched to its track by identifier, so this has to be the composition's, which may
  // differ from the source's.
  compositionTrack.trackId = track->trackID();
  compositionTrack.mediaType = MediaType::Audio;
  const auto processor = std::make_shared<SBAudioTapProcessor>();
  AudioMix mix;
  mix.inputParameters.push_back(*processor->audioMixInputParametersForTrack(&compositionTrack, metadata));
  auto reader = AudioMixReader::create(composition, mix, {MediaTime::zero(), MediaTime::positiveInfinity()}, sampleRate,
                                       channelCount, &error);
  EXPECT_TRUE(reader) << error.description().toStdString();
  std::vector<float> heard, block(size_t(AudioMixReader::maximumFramesPerRead) * channelCount);
  // Blocks of a sound device's size, not of the reader's.
  for (int frames; reader && (frames = reader->read(block.data(), 512)) > 0;)
    heard.insert(heard.end(), block.begin(), block.begin() + ptrdiff_t(frames) * channelCount);
  return Signal::fromInterleaved(heard, channelCount);
}

}  // namespace testsupport
