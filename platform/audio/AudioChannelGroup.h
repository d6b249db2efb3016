#pragma once

#include "platform/audio/MultichannelMixerUnit.h"

#include <memory>
#include <vector>

namespace platform::audio {

class AudioFilePlayer;
class AudioFilter;

// A bus of a live audio controller: its channels are summed, run through its
// filters in the order they were added, then given the group's volume and pan.
// Its channel and filter lists change only on the controller's render thread
// (the controller sees to that); volume and pan may be set from any thread.
class AudioChannelGroup {
 public:
  AudioChannelGroup();
  AudioChannelGroup(const AudioChannelGroup&) = delete;
  AudioChannelGroup& operator=(const AudioChannelGroup&) = delete;

  double pan() const;
  void setPan(double pan);  // -1 (left) to 1 (right)
  double volume() const;
  void setVolume(double volume);  // 0 to 1

  // Allocates for `channelCount` channels at `sampleRate` in blocks of at most
  // `maxFrames`; before the group first renders.
  void prepare(double sampleRate, int channelCount, int maxFrames);

  // Render thread only.
  void addChannel(std::shared_ptr<AudioFilePlayer> channel);
  void addFilter(std::shared_ptr<AudioFilter> filter);
  void removeFilter(const std::shared_ptr<AudioFilter>& filter);
  const std::vector<std::shared_ptr<AudioFilter>>& filters() const { return filters_; }
  // Adds `frames` frames starting at device time `hostTime` (seconds) into `output`.
  void render(float* const* output, int frames, double hostTime);

 private:
  // Room kept so that adding to a group while rendering does not allocate.
  static constexpr size_t reservedEntries = 16;

  MultichannelMixerUnit mixer_;
  std::vector<std::shared_ptr<AudioFilePlayer>> channels_;
  std::vector<std::shared_ptr<AudioFilter>> filters_;
  std::vector<std::vector<float>> bus_;
  std::vector<float*> busChannels_;
};

}  // namespace platform::audio
