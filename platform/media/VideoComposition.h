#pragma once

#include "platform/media/MediaTime.h"
#include "platform/media/VideoCompositionInstruction.h"

#include <QSize>

#include <functional>
#include <memory>
#include <vector>

namespace platform::media {

class CompositionTrack;
class VideoCompositing;

// How the video tracks of a composition become one picture per frame: output
// frames every `frameDuration` at `renderSize`, composed by the instruction
// whose time range holds the frame's time.
struct VideoComposition {
  MediaTime frameDuration = MediaTime(1, 30);
  QSize renderSize;  // pixels
  // In time order, without gaps or overlaps over the span that is read.
  std::vector<std::shared_ptr<VideoCompositionInstruction>> instructions;
  // Makes the compositor for one reader or player of this composition; empty:
  // the built-in compositor, which draws LayerVideoCompositionInstruction layers.
  std::function<std::shared_ptr<VideoCompositing>()> customVideoCompositor;

  // A composition that shows `track` alone from zero to `duration`: frames at
  // `frameRate` per second of `renderSize`, turned by the track's preferred transform.
  static std::shared_ptr<VideoComposition> showingTrack(const CompositionTrack& track, const MediaTime& duration,
                                                        double frameRate, QSize renderSize);

  // The instruction whose time range holds `time`; null when none does.
  std::shared_ptr<VideoCompositionInstruction> instructionAtTime(const MediaTime& time) const;
};

}  // namespace platform::media
