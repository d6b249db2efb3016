/*
 * Reads and checks the take's metadata and trim range, and releases the range on the rendering
 * queue.
 */
#include "studio/composition/SBGridMergeCompositionInstruction.h"

#include "studio/composition/SBAppVideoCompositor.h"

using platform::media::MediaTime;
using platform::media::MediaTimeRange;

void SBGridMergeCompositionInstruction::setCapturedFrameMeta(const QVariantMap& meta) {
  // Resetting first lets an empty dictionary remove earlier meta.
  capturedFrameMeta_.reset();
  if (!meta.isEmpty()) capturedFrameMeta_ = SBRecordingMetadata::CapturedFrameMeta::fromDictionary(meta);
}

std::optional<MediaTimeRange> SBGridMergeCompositionInstruction::validTrimTimeRange() const {
  if (!selectedTrimTimeRange_) return std::nullopt;
  const MediaTimeRange range = selectedTrimTimeRange_();
  const bool valid = range.start.isNumeric() && range.duration.isValid() && range.duration >= MediaTime::zero();
  if (!valid) return std::nullopt;
  return range;
}

void SBGridMergeCompositionInstruction::teardown() {
  // Clearing on the queue keeps it from racing with a frame that is calling the function; the
  // captured pointer keeps the instruction alive until then.
  SBAppVideoCompositor::renderingQueue()->async(
      [self = shared_from_this()] { self->selectedTrimTimeRange_ = nullptr; });
}
