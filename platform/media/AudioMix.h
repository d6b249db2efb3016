#pragma once

#include "platform/media/AudioProcessingTap.h"

#include <memory>
#include <vector>

namespace platform::media {

// How one audio track of an asset enters a mix: its level and, optionally, a
// processing tap that changes its audio before mixing.
struct AudioMixInputParameters {
  int trackId = 0;
  double volume = 1.0;
  std::shared_ptr<AudioProcessingTap> tap;
};

// The per-track parameters a player or an export applies when it mixes an asset's audio.
struct AudioMix {
  std::vector<AudioMixInputParameters> inputParameters;
};

}  // namespace platform::media