/*
 * Finds the instruction in force at a given time, and builds the plainest composition: one
 * instruction holding one layer for one track.
 */
#include "platform/media/VideoComposition.h"

#include "platform/media/CompositionTrack.h"

#include <algorithm>

namespace platform::media {

std::shared_ptr<VideoCompositionInstruction> VideoComposition::instructionAtTime(const MediaTime& time) const {
  const auto found = std::find_if(instructions.begin(), instructions.end(), [&](const auto& instruction) {
    // Null entries are skipped, and where ranges overlap the earliest in the list wins.
    return instruction && instruction->timeRange().containsTime(time);
  });
  return found != instructions.end() ? *found : nullptr;
}

// `frameRate` must be above zero, as its reciprocal is the frame step: 25 gives 0.04 s, or
// 24000/600000.
std::shared_ptr<VideoComposition> VideoComposition::showingTrack(const CompositionTrack& track,
                                                                 const MediaTime& duration, double frameRate,
                                                                 QSize renderSize) {
  auto composition = std::make_shared<VideoComposition>();
  // A fine timescale keeps rates such as 29.97 close.
  composition->frameDuration = MediaTime::withSeconds(1.0 / frameRate, 600000);
  composition->renderSize = renderSize;
  auto instruction = std::make_shared<LayerVideoCompositionInstruction>();
  instruction->setTimeRange({MediaTime::zero(), duration});
  // requiredSourceTrackIDs() reports this ID, so a reader decodes no other track.
  instruction->setLayerInstructions({{track.trackID(), track.preferredTransform()}});
  composition->instructions.push_back(std::move(instruction));
  return composition;
}

}  // namespace platform::media
