/*
 * Filters each channel through a chain of biquad bands, then applies a global gain. The
 * constructor records the parameter indices of each band; parametersChanged turns them into
 * coefficients, and process runs the first NumberOfBands of these over the samples in place.
 * Filter memory is kept per band and channel, so allocate must size it before process runs.
 */
#include "platform/audio/EqualizerUnit.h"

#include <cmath>

namespace platform::audio {

EqualizerUnit::EqualizerUnit(int maximumBands) {
  globalGain_ = declareParameter(GlobalGain, 0, -96, 24);
  numberOfBands_ = declareParameter(NumberOfBands, 0, 0, maximumBands);
  // Each band starts bypassed, so raising NumberOfBands alone does not change the sound.
  for (int i = 0; i < maximumBands; ++i) {
    bands_.push_back({declareParameter(BypassBand + i, 1, 0, 1), declareParameter(FilterType + i, Parametric, 0, 8),
                      declareParameter(Frequency + i, 1000, 10, 22000), declareParameter(Gain + i, 0, -96, 24),
                      declareParameter(Bandwidth + i, 0.5, 0.05, 5)});
  }
}

// The declared range of 0 to 8 would let through codes 3 to 6, which have no filter here, so types
// are checked against the known codes first. A fractional code such as 1.5 is refused too, because
// it differs from its integer part.
bool EqualizerUnit::setBandParameter(ParameterId base, int band, double value) {
  if (band < 0 || band >= int(bands_.size())) return false;
  if (base == FilterType) {
    int code = int(value);
    bool known = code == value && (code == Parametric || code == ButterworthLowPass || code == ButterworthHighPass ||
                                   code == LowShelf || code == HighShelf);
    if (!known) return false;
  }
  return setParameter(base + band, value);
}

bool EqualizerUnit::bandIsIdentity(const BandIndices& band) const {
  if (value(band.bypass) != 0.0f) return true;
  auto type = int(value(band.type));
  // The pass filters ignore the gain and shape the sound even at 0 dB, so a gain of zero makes
  // only the other types neutral.
  return type != ButterworthLowPass && type != ButterworthHighPass && value(band.gain) == 0.0f;
}

bool EqualizerUnit::isNeutral() const {
  if (value(globalGain_) != 0.0f) return false;
  int count = int(value(numberOfBands_));
  for (int i = 0; i < count; ++i)
    if (!bandIsIdentity(bands_[i])) return false;
  return true;
}

bool EqualizerUnit::allocate() {
  coefficients_.assign(bands_.size(), {});
  states_.assign(bands_.size() * channelCount(), {});
  return true;
}

void EqualizerUnit::release() {
  coefficients_.clear();
  states_.clear();
}

void EqualizerUnit::clearState() { std::fill(states_.begin(), states_.end(), BiquadState{}); }

BiquadCoefficients EqualizerUnit::coefficientsFor(const BandIndices& band) const {
  if (value(band.bypass) != 0.0f) return {};
  double frequency = value(band.frequency);
  double gain = value(band.gain);
  double bandwidth = value(band.bandwidth);
  switch (int(value(band.type))) {
    case ButterworthLowPass:
      return BiquadCoefficients::lowPass(sampleRate(), frequency);
    case ButterworthHighPass:
      return BiquadCoefficients::highPass(sampleRate(), frequency);
    case LowShelf:
      return BiquadCoefficients::lowShelf(sampleRate(), frequency, gain, bandwidth);
    case HighShelf:
      return BiquadCoefficients::highShelf(sampleRate(), frequency, gain, bandwidth);
    default:
      return BiquadCoefficients::peaking(sampleRate(), frequency, gain, bandwidth);
  }
}

void EqualizerUnit::parametersChanged() {
  // Covers every band, also those beyond NumberOfBands, so coefficients_ is filled for whatever
  // count process reads.
  for (size_t i = 0; i < bands_.size(); ++i) coefficients_[i] = coefficientsFor(bands_[i]);
  globalGainLinear_ = std::pow(10.0f, value(globalGain_) / 20.0f);
}

void EqualizerUnit::process(float* const* channels, int frames) {
  const int count = int(value(numberOfBands_));
  const int channelCount = this->channelCount();
  for (int band = 0; band < count; ++band) {
    const BiquadCoefficients& k = coefficients_[band];
    if (k.isIdentity()) continue;
    // In stereo, band 2 has its states at indices 4 and 5.
    BiquadState* states = &states_[size_t(band) * channelCount];
    int c = 0;
    // Channels go through in pairs and an odd one is left for the single call: with 5 channels, 0
    // and 1, 2 and 3, then 4 alone.
    for (; c + 1 < channelCount; c += 2)
      BiquadState::processPair(k, states[c], states[c + 1], channels[c], channels[c + 1], frames);
    if (c < channelCount) states[c].process(k, channels[c], frames);
  }
  if (globalGainLinear_ == 1.0f) return;
  for (int c = 0; c < channelCount; ++c)
    for (int i = 0; i < frames; ++i) channels[c][i] *= globalGainLinear_;
}

}  // namespace platform::audio
