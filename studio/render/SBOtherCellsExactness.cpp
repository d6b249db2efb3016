#include "studio/render/SBOtherCellsExactness.h"

#include "studio/recording/SBVideoFrameCache.h"
#include "studio/render/SBVocalyneAssetMerge.h"

#include <algorithm>
#include <cmath>

namespace {

// A decoder rounds a time to its stream's ticks, so a frame starting within this of a
// time shows at it.
constexpr double tick = 1e-6;

}  // namespace

SBOtherCellsExactness::SBOtherCellsExactness(std::vector<double> frameStarts, double compositeEnd)
    : frameStarts_(std::move(frameStarts)), compositeEnd_(compositeEnd) {
  std::sort(frameStarts_.begin(), frameStarts_.end());
}

std::optional<std::size_t> SBOtherCellsExactness::compositeFrameAt(double time) const {
  if (frameStarts_.empty() || time >= compositeEnd_ - tick) return std::nullopt;
  const auto after = std::upper_bound(frameStarts_.begin(), frameStarts_.end(), time + tick);
  return after == frameStarts_.begin() ? 0 : std::size_t(after - frameStarts_.begin() - 1);
}

std::optional<std::size_t> SBOtherCellsExactness::mergedFrameAt(double time) const {
  const double step = SBVocalyneAssetMerge::frameDuration.seconds();
  // A camera frame's moment, counted in nanoseconds, may fall a rounding short of the grid's.
  const double gridFrame = std::floor((time + SBVideoFrameCache::sameMoment) / step);
  return compositeFrameAt(gridFrame * step);
}

std::optional<double> SBOtherCellsExactness::firstInexactFrame(const std::vector<SBOtherCellsTiming::Frame>& frames,
                                                               double from) const {
  for (const SBOtherCellsTiming::Frame& frame : frames) {
    if (frame.frameTime < from - tick) continue;
    const bool exact = frame.pictureTime && compositeFrameAt(*frame.pictureTime) == mergedFrameAt(frame.frameTime);
    if (!exact) return frame.frameTime;
  }
  return std::nullopt;
}
