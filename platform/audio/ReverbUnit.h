#pragma once

#include "platform/audio/AudioUnit.h"

#include <array>
#include <vector>

namespace platform::audio {

// A room reverb after the classic design of parallel damped comb filters
// followed by serial all-pass filters, one tank per channel with the right
// tank's delays spread a little for width. `WetDryMix` (percent) crossfades
// from the dry signal to the reverberated one.
class ReverbUnit : public AudioUnit {
 public:
  enum Parameter : ParameterId { WetDryMix = 0 };

  ReverbUnit();

  bool isNeutral() const override;

 protected:
  bool allocate() override;
  void release() override;
  void clearState() override;
  void process(float* const* channels, int frames) override;

 private:
  struct Comb {
    std::vector<float> buffer;
    int index = 0;
    float filterStore = 0;
  };
  struct AllPass {
    std::vector<float> buffer;
    int index = 0;
    void run(float* samples, int frames);
  };
  struct Tank {
    std::array<Comb, 8> combs;
    std::array<AllPass, 4> allPasses;
    // Writes the tank's response to `input` into `output`.
    void run(const float* input, float* output, int frames);
  };

  int mix_;
  std::vector<Tank> tanks_;
  std::vector<float> input_;
  std::vector<float> wet_;
};

}  // namespace platform::audio