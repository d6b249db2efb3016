#pragma once

#include "platform/media/AudioProcessingTap.h"
#include "platform/media/MediaTime.h"

#include <memory>
#include <vector>

namespace platform::media {

// How one audio track of an asset enters a mix: its level and, optionally, a
// processing tap that changes its audio before mixing.
struct AudioMixInputParameters {
  struct VolumeChange {
    MediaTime time;  // on the composition's timeline
    double volume = 1.0;
  };

  int trackId = 0;
  double volume = 1.0;
  std::shared_ptr<AudioProcessingTap> tap;
  // From each change's time on, until the next, the track plays at its volume;
  // before the first it plays at `volume`. In time order.
  std::vector<VolumeChange> volumeChanges = {};

  double volumeAtTime(const MediaTime& time) const {
    double at = volume;
    for (const VolumeChange& change : volumeChanges) {
      if (change.time > time) break;
      at = change.volume;
    }
    return at;
  }
};

// The per-track parameters a player or an export applies when it mixes an asset's audio.
struct AudioMix {
  std::vector<AudioMixInputParameters> inputParameters;
};

}  // namespace platform::media