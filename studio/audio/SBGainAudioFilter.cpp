/*
 * Drives an equaliser unit's global gain from a control value, mapped to decibels by two straight
 * lines that meet at 0.5.
 */
#include "studio/audio/SBGainAudioFilter.h"

#include "platform/audio/AudioFilter.h"
#include "platform/audio/EqualizerUnit.h"
#include "studio/audio/Logging.h"

using platform::audio::EqualizerUnit;

SBGainAudioFilter::SBGainAudioFilter()
    : SBAudioFilter(std::make_shared<platform::audio::AudioFilter>(std::make_shared<EqualizerUnit>())) {}

double SBGainAudioFilter::decibelsForGain(double gain) {
  if (gain == 0.5) return 0;
  // 0.75 gives 12 dB and 0.25 gives -48 dB: the lower half is four times as steep.
  return gain > 0.5 ? gain * 48 - 24 : gain * 192 - 96;
}

void SBGainAudioFilter::setGain(double gain) {
  gain_ = gain;
  const double decibels = decibelsForGain(gain);
  qCDebug(lcAudioMixer, "gain %f", decibels);
  audioFilter()->audioUnit().setParameter(EqualizerUnit::GlobalGain, decibels);
}
