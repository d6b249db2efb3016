#pragma once

#include "platform/audio/AudioUnit.h"
#include "platform/audio/Biquad.h"

#include <vector>

namespace platform::audio {

// An equaliser of up to `maximumBands` filter bands in series and a global
// gain. Only the first `NumberOfBands` bands play; each can be bypassed. Band
// parameters are numbered by adding the band index to their base id.
class EqualizerUnit : public AudioUnit {
 public:
  enum Parameter : ParameterId {
    GlobalGain = 0,
    BypassBand = 1000,
    FilterType = 2000,
    Frequency = 3000,
    Gain = 4000,
    Bandwidth = 5000,
    NumberOfBands = 2201,
  };
  enum FilterTypeCode {
    Parametric = 0,
    ButterworthLowPass = 1,
    ButterworthHighPass = 2,
    LowShelf = 7,
    HighShelf = 8,
  };

  explicit EqualizerUnit(int maximumBands = 16);

  // Refuses filter type codes the unit does not have.
  bool setBandParameter(ParameterId base, int band, double value);
  bool isNeutral() const override;

 protected:
  bool allocate() override;
  void release() override;
  void clearState() override;
  void parametersChanged() override;
  void process(float* const* channels, int frames) override;

 private:
  struct BandIndices {
    int bypass, type, frequency, gain, bandwidth;
  };

  BiquadCoefficients coefficientsFor(const BandIndices& band) const;
  bool bandIsIdentity(const BandIndices& band) const;

  int globalGain_;
  int numberOfBands_;
  std::vector<BandIndices> bands_;
  std::vector<BiquadCoefficients> coefficients_;
  std::vector<BiquadState> states_;  // band-major: band * channels + channel
  float globalGainLinear_ = 1;
};

}  // namespace platform::audio