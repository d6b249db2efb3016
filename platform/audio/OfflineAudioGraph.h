#pragma once

#include "platform/audio/AudioUnit.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::audio {

// Pulls audio from a source through a row of units, faster than real time.
// Units that are neutral when rendering starts are left out altogether; the
// lag of the others is taken off the front and made up at the end with
// silence, so the output lines up with the source and has its length.
class OfflineAudioGraph {
 public:
  // Fills up to `frames` frames of each channel; answers the frames written,
  // 0 at the end of the source, or -1 when the source failed.
  using Source = std::function<int(float* const* channels, int frames)>;

  OfflineAudioGraph(double sampleRate, int channelCount, int maxFrames, Source source);

  // Adds a unit after those added before.
  void attach(std::shared_ptr<AudioUnit> unit);
  // Prepares the units and leaves out those that cannot run or are neutral;
  // called by the first `render` when not called before.
  void start();
  // The units that render, valid after `start`.
  const std::vector<std::shared_ptr<AudioUnit>>& activeUnits() const { return active_; }

  // Writes up to `frames` frames (at most `maxFrames`) of processed audio;
  // answers the frames written, 0 once everything is out, -1 when the source failed.
  int render(float* const* output, int frames);

 private:
  int pullBlock(int frames);

  double sampleRate_;
  int channelCount_;
  int maxFrames_;
  Source source_;
  std::vector<std::shared_ptr<AudioUnit>> attached_;
  std::vector<std::shared_ptr<AudioUnit>> active_;
  std::vector<std::vector<float>> block_;
  std::vector<float*> blockChannels_;
  bool started_ = false;
  bool sourceEnded_ = false;
  long long framesToDiscard_ = 0;
  long long tailToFlush_ = 0;
};

}  // namespace platform::audio