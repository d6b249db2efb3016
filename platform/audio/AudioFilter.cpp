/*
 * Runs the filter's unit over the channels, or calls the unit's `bypass` without handing it the
 * channels.
 */
#include "platform/audio/AudioFilter.h"

namespace platform::audio {

AudioFilter::AudioFilter(std::shared_ptr<AudioUnit> unit) : unit_(std::move(unit)) {}

void AudioFilter::render(float* const* channels, int frames) {
  if (bypassed() || unit_->isNeutral())
    unit_->bypass();
  else
    unit_->render(channels, frames);
}

}  // namespace platform::audio
