#pragma once

#include "platform/image/LazyImage.h"
#include "platform/media/VideoCompositionInstruction.h"

#include <QTransform>

#include <atomic>
#include <vector>

// The instruction every compositor of the studio reads: a span of the composition,
// the tracks it needs, and what the final renders lay over the picture. Set up on
// one thread before the composition runs; only the filter type and the hold flag
// may change while it runs, from any thread.
class SBVideoCompositionInstruction : public platform::media::VideoCompositionInstruction {
 public:
  platform::media::MediaTimeRange timeRange() const override { return timeRange_; }
  void setTimeRange(const platform::media::MediaTimeRange& range) { timeRange_ = range; }
  // Always the source tracks.
  std::vector<int> requiredSourceTrackIDs() const override { return sourceTracks_; }
  const std::vector<int>& sourceTracks() const { return sourceTracks_; }
  void setSourceTracks(std::vector<int> tracks) { sourceTracks_ = std::move(tracks); }

  // Applied to the source frame by the final-render compositor; identity by default.
  const QTransform& preferredTransform() const { return preferredTransform_; }
  void setPreferredTransform(const QTransform& transform) { preferredTransform_ = transform; }
  // Whether the compositor pauses while the application is not active: file renders
  // and merges set it, previews do not.
  bool enableBackgrounding() const { return enableBackgrounding_; }
  void setEnableBackgrounding(bool enable) { enableBackgrounding_ = enable; }
  // The composition feeds the on-screen player.
  bool isPreview() const { return isPreview_; }
  void setIsPreview(bool preview) { isPreview_ = preview; }

  // The project's colour tint in project pixels, for the colour filter; may be null.
  const platform::image::LazyImage& colorTintImage() const { return colorTintImage_; }
  void setColorTintImage(const platform::image::LazyImage& image) { colorTintImage_ = image; }
  // Laid over the source frame ahead of the filter; may be null.
  const platform::image::LazyImage& overlay() const { return overlay_; }
  void setOverlay(const platform::image::LazyImage& image) { overlay_ = image; }
  // Laid over the finished frame, last; may be null.
  const platform::image::LazyImage& watermark() const { return watermark_; }
  void setWatermark(const platform::image::LazyImage& image) { watermark_ = image; }

  // The video filter type the final-render compositor applies (0: none). Kept per
  // instruction so that compositions running side by side keep their own.
  int filterType() const { return filterType_.load(); }
  void setFilterType(int type) { filterType_.store(type); }
  // While set, the final-render compositor composes its last source picture again
  // instead of the new one: a paused preview shows a newly chosen filter this way.
  bool useLastVideoFrame() const { return useLastVideoFrame_.load(); }
  void setUseLastVideoFrame(bool use) { useLastVideoFrame_.store(use); }

 private:
  platform::media::MediaTimeRange timeRange_;
  std::vector<int> sourceTracks_;
  QTransform preferredTransform_;
  bool enableBackgrounding_ = false;
  bool isPreview_ = false;
  platform::image::LazyImage colorTintImage_;
  platform::image::LazyImage overlay_;
  platform::image::LazyImage watermark_;
  std::atomic<int> filterType_ = 0;
  std::atomic<bool> useLastVideoFrame_ = false;
};
