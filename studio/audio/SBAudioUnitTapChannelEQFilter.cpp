/*
 * Keeps the current preset under a mutex for readers and hands each new one to the equaliser unit.
 */
#include "studio/audio/SBAudioUnitTapChannelEQFilter.h"

#include "platform/audio/EqualizerUnit.h"
#include "studio/audio/SBEqualizerPreset.h"

SBAudioUnitTapChannelEQFilter::SBAudioUnitTapChannelEQFilter()
    : SBAudioUnitTapFilter(std::make_unique<platform::audio::EqualizerUnit>()) {}

platform::audio::EqualizerUnit& SBAudioUnitTapChannelEQFilter::equalizer() const {
  // The cast holds because the constructor always creates the unit as an EqualizerUnit.
  return static_cast<platform::audio::EqualizerUnit&>(unit());
}

std::optional<QVariantMap> SBAudioUnitTapChannelEQFilter::preset() const {
  std::lock_guard lock(mutex_);
  return preset_;
}

void SBAudioUnitTapChannelEQFilter::setPreset(const std::optional<QVariantMap>& preset) {
  {
    std::lock_guard lock(mutex_);
    preset_ = preset;
  }
  // Kept apart from preset_ so that skip() can test it on the audio thread without taking the
  // mutex.
  hasPreset_ = preset.has_value();
  if (preset) SBEqualizerPreset::apply(*preset, equalizer());
}
