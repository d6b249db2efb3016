/*
 * Wraps a platform audio filter and hands it to a controller for a channel group. Both calls pass
 * the same shared filter, so removal should name the controller and group it was added with.
 */
#include "studio/audio/SBAudioFilter.h"

#include "platform/audio/AudioController.h"
#include "platform/audio/AudioFilter.h"

SBAudioFilter::SBAudioFilter(std::shared_ptr<platform::audio::AudioFilter> audioFilter)
    : audioFilter_(std::move(audioFilter)) {}

SBAudioFilter::~SBAudioFilter() = default;

void SBAudioFilter::addToController(platform::audio::AudioController& controller,
                                    const std::shared_ptr<platform::audio::AudioChannelGroup>& channelGroup) {
  controller.addFilter(audioFilter_, channelGroup);
}

void SBAudioFilter::removeFromController(platform::audio::AudioController& controller,
                                         const std::shared_ptr<platform::audio::AudioChannelGroup>& channelGroup) {
  controller.removeFilter(audioFilter_, channelGroup);
}
