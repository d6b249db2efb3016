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
  std::shared_ptr<const SBVideoFramePixelBuffer> newestOlder;
  while (!frames_.empty() && frames_.front()->presentationTime < time) {
    newestOlder = std::move(frames_.front());
    frames_.pop_front();
  }
  // A preview slower than the camera delivers each frame after the camera frame of
  // its moment: the nearest frame it has given is still far better than none.
  if (frames_.empty() && !newestOlder) return lastPixelBuffer_;
  lastPixelBuffer_ = frames_.empty() ? newestOlder : frames_.front();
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
