#pragma once

#include "studio/composition/QXVideoCompositorFilter.h"
#include "studio/composition/SBFirstFrameSlot.h"
#include "studio/composition/SBVideoCompositionInstruction.h"
#include "studio/recording/SBRecordingMetadata.h"

#include <QRectF>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// The instruction of a merge of one take into the composite grid video, of the
// guide-video export and of the preview of shaped cells.
class SBGridMergeCompositionInstruction : public SBVideoCompositionInstruction,
                                          public std::enable_shared_from_this<SBGridMergeCompositionInstruction> {
 public:
  using TrimTimeRange = std::function<platform::media::MediaTimeRange()>;

  // The project's composite video so far.
  int backTrackID() const { return backTrackID_; }
  void setBackTrackID(int track) { backTrackID_ = track; }
  // The take placed into its cell; 0 when the composition has none.
  int gridTrackID() const { return gridTrackID_; }
  void setGridTrackID(int track) { gridTrackID_ = track; }
  // Black over the whole composition, shown where the back track has no frame.
  int emptyTrackID() const { return emptyTrackID_; }
  void setEmptyTrackID(int track) { emptyTrackID_ = track; }
  // The take's captured-frame meta, read once from its dictionary; none when the
  // dictionary is empty, for a take that holds whole grid frames.
  const std::optional<SBRecordingMetadata::CapturedFrameMeta>& capturedFrameMeta() const { return capturedFrameMeta_; }
  void setCapturedFrameMeta(const QVariantMap& meta);
  // The cell's shape, white inside, drawn in a space `customFrameWidth` wide; null for
  // rectangular cells.
  const platform::image::LazyImage& customFrameMask() const { return customFrameMask_; }
  void setCustomFrameMask(const platform::image::LazyImage& mask) { customFrameMask_ = mask; }
  double customFrameWidth() const { return customFrameWidth_; }
  void setCustomFrameWidth(double width) { customFrameWidth_ = width; }
  // Shown by the filtered merge and the single-grid compositor where no back frame is.
  const platform::image::LazyImage& backgroundImage() const { return backgroundImage_; }
  void setBackgroundImage(const platform::image::LazyImage& image) { backgroundImage_ = image; }
  SBFirstFrameSlot& firstFrame() { return firstFrame_; }
  // The project filter applied to the take; null for none.
  const std::shared_ptr<QXVideoCompositorFilter>& filter() const { return filter_; }
  void setFilter(std::shared_ptr<QXVideoCompositorFilter> filter) { filter_ = std::move(filter); }
  // The span of the timeline in which the take shows; unset means no limit. Called on
  // the rendering queue.
  void setSelectedTrimTimeRange(TrimTimeRange range) { selectedTrimTimeRange_ = std::move(range); }
  // The trim range when one is set and valid: numeric start, a duration that is
  // numeric (or to the end) and not negative.
  std::optional<platform::media::MediaTimeRange> validTrimTimeRange() const;
  // How long the back track has frames; later frames use the filler track.
  const platform::media::MediaTime& backTrackDuration() const { return backTrackDuration_; }
  void setBackTrackDuration(const platform::media::MediaTime& duration) { backTrackDuration_ = duration; }
  // The cell in the back video's pixels, origin at the bottom left.
  const QRectF& gridRect() const { return gridRect_; }
  void setGridRect(const QRectF& rect) { gridRect_ = rect; }
  // The take track's preferred transform.
  const QTransform& gridTrackTransform() const { return gridTrackTransform_; }
  void setGridTrackTransform(const QTransform& transform) { gridTrackTransform_ = transform; }

  // Drops the trim range behind the frames already queued for composing, which still
  // see it. Call when the composition is let go; the instruction must be shared.
  void teardown();

 private:
  int backTrackID_ = 0;
  int gridTrackID_ = 0;
  int emptyTrackID_ = 0;
  std::optional<SBRecordingMetadata::CapturedFrameMeta> capturedFrameMeta_;
  platform::image::LazyImage customFrameMask_;
  double customFrameWidth_ = 0;
  platform::image::LazyImage backgroundImage_;
  SBFirstFrameSlot firstFrame_;
  std::shared_ptr<QXVideoCompositorFilter> filter_;
  TrimTimeRange selectedTrimTimeRange_;
  platform::media::MediaTime backTrackDuration_ = platform::media::MediaTime::zero();
  QRectF gridRect_;
  QTransform gridTrackTransform_;
};
