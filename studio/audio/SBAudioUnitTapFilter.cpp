/*
 * Runs a linked chain of effect units over shared buffers. Rendering and latency both recurse
 * through nextFilter_, so the filter a call is made on is the last to process the sound.
 */
#include "studio/audio/SBAudioUnitTapFilter.h"

SBAudioUnitTapFilter::SBAudioUnitTapFilter(std::unique_ptr<platform::audio::AudioUnit> unit) : unit_(std::move(unit)) {}

SBAudioUnitTapFilter::~SBAudioUnitTapFilter() = default;

void SBAudioUnitTapFilter::loadInitialFormat(const platform::media::TapFormat& format, int maxFrames) {
  sampleRate_ = format.sampleRate;
  unit_->prepare(format.sampleRate, format.channelCount, maxFrames);
}

void SBAudioUnitTapFilter::unload() { unit_->unprepare(); }

void SBAudioUnitTapFilter::setParameterValue(double value, platform::audio::AudioUnit::ParameterId id) {
  unit_->setParameter(id, value);
}

platform::audio::AudioUnit* SBAudioUnitTapFilter::audioUnit() const {
  return unit_->isPrepared() ? unit_.get() : nullptr;
}

void SBAudioUnitTapFilter::bypass() { unit_->bypass(); }

int SBAudioUnitTapFilter::latencyFrames() {
  // Uses the same test as renderAudio, so a unit that will not render adds no delay. With units of
  // 100 and 40 frames the sum is 140, or 40 while the first is skipped.
  const int own = !skip() && unit_->isPrepared() ? unit_->latencyFrames() : 0;
  return own + (nextFilter_ ? nextFilter_->latencyFrames() : 0);
}

void SBAudioUnitTapFilter::renderAudio(float* const* channels, int frames) {
  if (nextFilter_) nextFilter_->renderAudio(channels, frames);
  if (!skip() && unit_->isPrepared())
    unit_->render(channels, frames);
  else
    unit_->bypass();
}
