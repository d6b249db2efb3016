#pragma once

#include "platform/audio/AudioUnit.h"

namespace platform::audio {

// Level and stereo balance of one input. Volume runs from 0 to 1 (no gain above
// unity); pan from -1 (left only) to 1 (right only) turns the far side down and
// leaves the near side as it is, so pan 0 at volume 1 is the identity.
class MultichannelMixerUnit : public AudioUnit {
 public:
  enum Parameter : ParameterId { Volume = 0, Pan = 2 };

  MultichannelMixerUnit();

  bool isNeutral() const override;

 protected:
  bool allocate() override { return true; }
  void clearState() override {}
  void process(float* const* channels, int frames) override;

 private:
  int volume_;
  int pan_;
};

}  // namespace platform::audio