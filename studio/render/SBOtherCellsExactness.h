#pragma once

#include "studio/recording/SBOtherCellsTiming.h"

#include <optional>
#include <vector>

// Whether a fast take's camera file may stand for the cells other than the take's: in it
// they are the camera screen's playback of the project's composite, and the merge draws
// them from that same composite, every cell from one frame of it. So a camera frame shows
// them exactly when the playback drew, for it, the very frame of the composite that the
// merge's compositor picks at the moment of its own frame shown then: a frame early, late,
// held or skipped is not the same picture, however close in time. Times are seconds on
// the project's time line.
class SBOtherCellsExactness {
 public:
  // `frameStarts`: where each frame of the composite starts, ascending; `compositeEnd`:
  // where its pictures end (the cells are black from there on, in the playback and the merge alike).
  SBOtherCellsExactness(std::vector<double> frameStarts, double compositeEnd);

  // The moment of the first frame of `frames` from `from` on (earlier ones are not in the
  // take) that does not show the other cells exactly; none when every one does.
  std::optional<double> firstInexactFrame(const std::vector<SBOtherCellsTiming::Frame>& frames, double from) const;

  // The frame of the composite a decoder shows at `time`: the last one starting at or
  // before it (the first one for earlier times); none past the composite's end or when it has none.
  std::optional<std::size_t> compositeFrameAt(double time) const;
  // The frame of the composite the merge draws at `time`: the one at its frame grid's last
  // frame at or before `time`, where the merge's own frame shown then starts.
  std::optional<std::size_t> mergedFrameAt(double time) const;

 private:
  std::vector<double> frameStarts_;
  double compositeEnd_;
};
