/*
 * Works out the time ranges of an accept from a few stored times. Times are rounded up to the
 * frame grid, the bridge fills the gap between the take and the kept frames, and the kept frames
 * run to the end. The debug operator prints the same ranges, so the log shows what the merge uses.
 */
#include "studio/render/SBAcceptPlan.h"

#include "studio/render/SBVocalyneAssetMerge.h"

#include <algorithm>

using platform::media::MediaTime;
using platform::media::MediaTimeRange;

// A ceiling division in integers, for times from zero on. With a step of 1/30, 50/1000 gives (1500
// + 999) / 1000 = 2 frames, so 2/30; 100/1000 lies on the grid and stays at 3 frames.
MediaTime SBAcceptPlan::firstFrameFrom(const MediaTime& time) {
  const MediaTime& step = SBVocalyneAssetMerge::frameDuration;
  const auto frames =
      (time.value() * step.timescale() + time.timescale() * step.value() - 1) / (time.timescale() * step.value());
  return MediaTime(frames * step.value(), step.timescale());
}

qint64 SBAcceptPlan::gridFramesIn(const MediaTimeRange& range) {
  if (range.duration <= MediaTime::zero()) return 0;
  const MediaTime& step = SBVocalyneAssetMerge::frameDuration;
  const MediaTime steps = firstFrameFrom(range.duration);
  // Exact, as firstFrameFrom returns a multiple of the step; a partial last frame counts as a
  // whole one.
  return steps.value() / step.value();
}

MediaTimeRange SBAcceptPlan::bridge() const {
  const MediaTime start = bridgeStart();
  // With a start of 4 s and an end of 10 s, kept frames from 6 s give 4 to 6, and none give 4 to
  // 10. The outer max makes the range empty, not negative, when the end comes before the start.
  const MediaTime until = std::max(start, std::min(keptFrom.value_or(end), end));
  return {start, until - start};
}

std::optional<MediaTimeRange> SBAcceptPlan::kept() const {
  if (!keptFrom || *keptFrom >= end) return std::nullopt;
  return MediaTimeRange{*keptFrom, end - *keptFrom};
}

SBAcceptPlan SBAcceptPlan::renderedToTheEnd() const {
  SBAcceptPlan plan = *this;
  // Without keptFrom, bridge() reaches the end and kept() is empty, so a join retried with this
  // plan cannot fall back here again.
  plan.keptFrom.reset();
  return plan;
}

QDebug operator<<(QDebug debug, const SBAcceptPlan& plan) {
  const QDebugStateSaver saver(debug);
  debug.nospace();
  switch (plan.path) {
    case SBAcceptPlan::Path::TrimCamera:
      debug << "the camera file cut to " << plan.take.start.seconds() << "-" << plan.take.end().seconds() << " s";
      break;
    case SBAcceptPlan::Path::JoinWithBridge: {
      const MediaTimeRange bridge = plan.bridge();
      debug << "the take to " << plan.take.end().seconds() << " s, the composite rendered from "
            << bridge.start.seconds() << " to " << bridge.end().seconds() << " s";
      if (const auto kept = plan.kept()) debug << " and copied from there to " << kept->end().seconds() << " s";
      break;
    }
    case SBAcceptPlan::Path::RenderSpan:
      debug << "the composite rendered with the take to " << plan.rendered().end().seconds() << " s";
      if (const auto kept = plan.kept()) debug << " and copied from there to " << kept->end().seconds() << " s";
      break;
    case SBAcceptPlan::Path::FullMerge:
      debug << "the take merged into the whole composite";
      break;
  }
  debug << ": " << plan.reason;
  return debug;
}
