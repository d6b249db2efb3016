#pragma once

#include <memory>

namespace platform::audio {
class AudioChannelGroup;
class AudioController;
class AudioFilter;
}  // namespace platform::audio

// A filter of the live clip mixer that wraps an engine filter and adds it to or
// removes it from a channel group of a controller. Main thread, or a message
// running on the controller's render thread.
class SBAudioFilter {
 public:
  explicit SBAudioFilter(std::shared_ptr<platform::audio::AudioFilter> audioFilter);
  virtual ~SBAudioFilter();
  SBAudioFilter(const SBAudioFilter&) = delete;
  SBAudioFilter& operator=(const SBAudioFilter&) = delete;

  const std::shared_ptr<platform::audio::AudioFilter>& audioFilter() const { return audioFilter_; }

  void addToController(platform::audio::AudioController& controller,
                       const std::shared_ptr<platform::audio::AudioChannelGroup>& channelGroup);
  void removeFromController(platform::audio::AudioController& controller,
                            const std::shared_ptr<platform::audio::AudioChannelGroup>& channelGroup);

 private:
  std::shared_ptr<platform::audio::AudioFilter> audioFilter_;
};
