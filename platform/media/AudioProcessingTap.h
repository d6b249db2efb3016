#pragma once

namespace platform::media {

// The format a tap sees: 32-bit float, one buffer per channel.
struct TapFormat {
  double sampleRate = 0;
  int channelCount = 0;
};

// A processor inserted on one track of an audio mix. The mix calls init once
// when it takes the tap into use, prepare before the first audio with the
// format and the most frames one process call will carry, process on the audio
// thread with the track's audio to change in place, unprepare when it stops
// rendering, and finalize once when it lets the tap go.
class AudioProcessingTap {
 public:
  virtual ~AudioProcessingTap() = default;

  virtual void init() {}
  virtual void prepare(const TapFormat& format, int maxFrames) = 0;
  virtual void process(float* const* channels, int channelCount, int frameCount) = 0;
  // How many frames the audio the next process call hands back lags the audio
  // it is given. The mix feeds the track that far ahead, so that its sound
  // keeps its place on the timeline. Called on the processing thread.
  virtual int latencyFrames() { return 0; }
  virtual void unprepare() {}
  virtual void finalize() {}
};

}  // namespace platform::media