/*
 * Lists the track of each layer in layer order, so a track in two layers appears twice.
 */
#include "platform/media/VideoCompositionInstruction.h"

namespace platform::media {

std::vector<int> LayerVideoCompositionInstruction::requiredSourceTrackIDs() const {
  std::vector<int> tracks;
  for (const VideoCompositionLayerInstruction& layer : layers_) tracks.push_back(layer.trackID);
  return tracks;
}

}  // namespace platform::media
