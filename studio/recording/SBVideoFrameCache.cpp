#include "studio/recording/SBVideoFrameCache.h"

#include "studio/common/SBAppAnalytics.h"

#include <atomic>
#include <cmath>

namespace {
// A preview frame this far from the camera frame's moment is worth one report per process.
constexpr double farFrameSeconds = 1.0 / 15;
std::atomic<bool> farFrameReported = false;
}  // namespace

void SBVideoFrameCache::cacheVideoFrame(std::shared_ptr<const SBVideoFramePixelBuffer> frame) {
  if (frame) frames_.push_back(std::move(frame));
}

std::shared_ptr<const SBVideoFramePixelBuffer> SBVideoFrameCache::videoFrameAtTime(
    const platform::media::MediaTime& time) {
  // The frame on screen at a camera frame's moment is the one the merge draws there: a
  // newer one would put the other cells a frame early into the take's file.
  const double wanted = time.seconds() + sameMoment;
  const auto shownBy = [wanted](const auto& frame) { return frame->presentationTime.seconds() <= wanted; };
  while (frames_.size() > 1 && shownBy(frames_[1])) frames_.pop_front();
  if (!frames_.empty() && (shownBy(frames_.front()) || !lastPixelBuffer_)) lastPixelBuffer_ = frames_.front();
  if (!lastPixelBuffer_) return nullptr;
  const double requested = time.seconds();
  const double found = lastPixelBuffer_->presentationTime.seconds();
  if (std::abs(found - requested) > farFrameSeconds && !farFrameReported.exchange(true)) {
    SBAppAnalytics::sharedInstance().track(farFrameEvent, {{requestedTimeKey, requested}, {bufferTimeKey, found}});
  }
  return lastPixelBuffer_;
}

void SBVideoFrameCache::reset() {
  frames_.clear();
  lastPixelBuffer_.reset();
}
