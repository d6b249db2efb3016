#pragma once

#include "studio/composition/QXVideoCompositorFilter.h"
#include "studio/composition/SBFirstFrameSlot.h"
#include "studio/composition/SBVideoCompositionInstruction.h"

#include <QRectF>

#include <memory>

// The instruction of the filtered cell render: the project filter shown inside one
// cell of a full-frame video.
class SBGridFilterCompositionInstruction : public SBVideoCompositionInstruction {
 public:
  SBFirstFrameSlot& firstFrame() { return firstFrame_; }
  const std::shared_ptr<QXVideoCompositorFilter>& filter() const { return filter_; }
  void setFilter(std::shared_ptr<QXVideoCompositorFilter> filter) { filter_ = std::move(filter); }
  // The cell in the video's pixels, origin at the bottom left.
  const QRectF& gridRect() const { return gridRect_; }
  void setGridRect(const QRectF& rect) { gridRect_ = rect; }

 private:
  SBFirstFrameSlot firstFrame_;
  std::shared_ptr<QXVideoCompositorFilter> filter_;
  QRectF gridRect_;
};
