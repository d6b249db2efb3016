#pragma once

#include "platform/media/MediaTime.h"

#include <functional>
#include <memory>

namespace platform::media {
class MediaClock;
}
class SBCameraView;
class SBClipAsset;
class SBVocalyneAsset;

// What the camera view needs of the project preview that plays the other takes,
// the metronome or the song behind the camera: the preview view implements it.
// Main thread; completions run on the main queue.
class SBCameraRecordPreview {
 public:
  virtual ~SBCameraRecordPreview() = default;

  // Builds the record preview of `project` around the live camera of `camera`.
  virtual void loadVocalyne(const std::shared_ptr<SBVocalyneAsset>& project, SBCameraView& camera,
                            std::function<void()> completion) = 0;
  // Seeks the player to item time `startTime` (seconds), lays out the count-in and prerolls.
  virtual void prepareToRecordAtStartTime(double startTime, std::function<void()> completion) = 0;
  // The clock the player follows from now on.
  virtual void setPlayerMasterClock(std::shared_ptr<platform::media::MediaClock> clock) = 0;
  // Plays item time `metronomeStartTime` at `referenceTime` of the player's master
  // clock; without a countdown handler nothing starts.
  virtual void startRecordPreviewAfter(double lead, std::shared_ptr<const platform::media::MediaClock> clock,
                                       const platform::media::MediaTime& referenceTime, double metronomeStartTime,
                                       std::function<void()> countdownHandler) = 0;
  virtual void stopRecordPreview() = 0;
  // Moves the live camera picture and the muting to another cell.
  virtual void updateRecordingClip(const std::shared_ptr<SBClipAsset>& clip) = 0;
};
