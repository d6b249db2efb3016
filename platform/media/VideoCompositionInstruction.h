#pragma once

#include "platform/media/MediaTime.h"

#include <QTransform>

#include <vector>

namespace platform::media {

// What a compositor is told about one span of a video composition. A custom
// compositor's own instruction type derives from this and adds its fields; the
// compositor finds them again by casting the request's instruction.
class VideoCompositionInstruction {
 public:
  virtual ~VideoCompositionInstruction() = default;

  // The span of the composition's timeline the instruction covers.
  virtual MediaTimeRange timeRange() const = 0;
  // The tracks whose frames every request of this span carries.
  virtual std::vector<int> requiredSourceTrackIDs() const = 0;
  // A track whose frames pass through uncomposed; 0 (no track) composes every frame.
  virtual int passthroughTrackID() const { return 0; }
  virtual bool enablePostProcessing() const { return true; }
  virtual bool containsTweening() const { return true; }
};

// How one source track shows in the built-in compositor: its frames drawn
// through `transform` (source pixels to render pixels).
struct VideoCompositionLayerInstruction {
  int trackID = 0;
  QTransform transform;
};

// The instruction of the built-in compositor, used where a video composition
// names no compositor of its own: the first layer is drawn on top, over black.
class LayerVideoCompositionInstruction final : public VideoCompositionInstruction {
 public:
  MediaTimeRange timeRange() const override { return timeRange_; }
  void setTimeRange(const MediaTimeRange& range) { timeRange_ = range; }
  std::vector<int> requiredSourceTrackIDs() const override;

  const std::vector<VideoCompositionLayerInstruction>& layerInstructions() const { return layers_; }
  void setLayerInstructions(std::vector<VideoCompositionLayerInstruction> layers) { layers_ = std::move(layers); }

 private:
  MediaTimeRange timeRange_;
  std::vector<VideoCompositionLayerInstruction> layers_;
};

}  // namespace platform::media
