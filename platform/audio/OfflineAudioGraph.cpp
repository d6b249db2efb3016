/*
 * Renders audio block by block: each pass fills one shared block from the source, lets the active
 * units change it in place and copies out what remains once their summed lag is skipped. `start`
 * picks those units and sets both lag counters, and it takes effect only once, so units must be
 * attached before it.
 */
#include "platform/audio/OfflineAudioGraph.h"

#include <algorithm>

namespace platform::audio {

OfflineAudioGraph::OfflineAudioGraph(double sampleRate, int channelCount, int maxFrames, Source source)
    : sampleRate_(sampleRate),
      channelCount_(channelCount),
      maxFrames_(maxFrames),
      source_(std::move(source)),
      block_(channelCount, std::vector<float>(maxFrames, 0.0f)) {
  for (auto& channel : block_) blockChannels_.push_back(channel.data());
}

void OfflineAudioGraph::attach(std::shared_ptr<AudioUnit> unit) { attached_.push_back(std::move(unit)); }

void OfflineAudioGraph::start() {
  if (started_) return;
  started_ = true;
  long long latency = 0;
  for (auto& unit : attached_) {
    if (!unit->prepare(sampleRate_, channelCount_, maxFrames_) || unit->isNeutral()) continue;
    unit->reset();
    latency += unit->latencyFrames();
    active_.push_back(unit);
  }
  // With a lag of 300, a source of 1000 frames and blocks of 512, the first block yields 212
  // frames, the second 488, and 300 frames of silence push out the last 300: 1000 in all.
  framesToDiscard_ = latency;
  tailToFlush_ = latency;
}

// Reads one block from the source (silence once it has ended, while the lag of
// the units still holds audio) and runs it through the units.
int OfflineAudioGraph::pullBlock(int frames) {
  int read = 0;
  if (!sourceEnded_) {
    read = source_(blockChannels_.data(), frames);
    if (read < 0) return -1;
    if (read == 0) sourceEnded_ = true;
  }
  if (sourceEnded_) {
    read = int(std::min<long long>(frames, tailToFlush_));
    tailToFlush_ -= read;
    for (auto& channel : block_) std::fill_n(channel.begin(), read, 0.0f);
  }
  for (auto& unit : active_) unit->render(blockChannels_.data(), read);
  return read;
}

int OfflineAudioGraph::render(float* const* output, int frames) {
  start();
  frames = std::min(frames, maxFrames_);
  while (true) {
    int read = pullBlock(frames);
    if (read <= 0) return read;
    int skipped = int(std::min<long long>(read, framesToDiscard_));
    framesToDiscard_ -= skipped;
    int produced = read - skipped;
    // Answering 0 for a block lost wholly to the lag would tell the caller that the audio is over.
    if (produced == 0) continue;
    for (int c = 0; c < channelCount_; ++c) std::copy_n(block_[c].begin() + skipped, produced, output[c]);
    return produced;
  }
}

}  // namespace platform::audio
