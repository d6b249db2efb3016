#pragma once

#include "platform/ui/controls/Control.h"
#include "platform/ui/lists/CollectionView.h"
#include "studio/editor/SBTimeStripGeometry.h"

#include <memory>

namespace platform::ui {
class ShapeLayer;
}

// What both trim strips share: a horizontally scrolling strip of one thumbnail
// cell per second under a fixed centre line, inside a backing view whose mask
// shows the kept part at full strength. The strip's content starts at time 0;
// its insets let both time 0 and the end of the media reach the centre line.
// The control forwards the events it sends itself only while the user moves
// the strip (or, in a subclass, a handle): scrolls made by code send nothing.
// Main thread.
class SBTimeStripControl : public platform::ui::Control,
                           public platform::ui::CollectionViewDataSource,
                           public platform::ui::CollectionViewDelegate {
 public:
  ~SBTimeStripControl() override;

  // Seconds shown across the strip's width.
  double getMaxVideoTime() const { return maxVideoTime_; }
  // Seconds of media; 0 while the strip is empty.
  double totalTimeValue() const { return totalTimeValue_; }
  // Seconds under the centre line, kept up to date while the strip scrolls.
  double seekTimeValue() const { return seekTimeValue_; }
  // Points per second.
  double timeTolerance() const;

  platform::ui::View& trimContainerView() const { return *trimContainerView_; }
  platform::ui::View& backingMaskView() const { return *backingMaskView_; }
  platform::ui::CollectionView& videoFrameCollectionView() const { return *videoFrameCollectionView_; }
  platform::ui::ShapeLayer& maskingLayer() const { return *maskingLayer_; }

  SBTimeStripGeometry geometry() const { return geometryFor(totalTimeValue_); }
  double getCellSize() const { return geometry().getCellSize(); }
  double getRealContentSizeForActualTime() const { return geometry().getRealContentSizeForActualTime(); }
  int getTotalNumberOfEntries() const { return geometry().getTotalNumberOfEntries(); }
  double getComputedScrollViewSize() const { return geometry().getComputedScrollViewSize(); }

  void reloadVisibleTimeCells();

  void layoutSubviews() override;

  // CollectionViewDelegate
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

 protected:
  // `stripHeight` is the height of the strip and its cells, in points.
  SBTimeStripControl(const QRectF& frame, double stripHeight);

  virtual QRectF trimContainerFrame() const { return bounds(); }
  // Whether events the control sends itself reach its actions now.
  virtual bool isUserMovingStrip() const { return scrolling_; }
  void sendOwnActions(platform::ui::ControlEvent event);

  SBTimeStripGeometry geometryFor(double totalTime) const;
  // Content x of the strip, in `view`'s coordinates.
  double stripXIn(double contentX, const platform::ui::View& view) const;
  double timeUnderCentreLine() const;
  // Without animation; the scroll sends nothing to the actions.
  void scrollToCentre(double seconds);
  // Drops the cells, to be made again at the next layout, and sets the insets for
  // the media's length; answers the masking width of the last cell.
  double reloadStrip();
  // The size of a thumbnail `rowHeight` points high, in the window's pixels.
  QSizeF thumbnailPixelSize(double rowHeight) const;
  QSizeF itemSize() const { return {getCellSize(), stripHeight_}; }

  double totalTimeValue_ = 0;
  double seekTimeValue_ = 0;

 private:
  QSizeF sizeForItem(platform::ui::CollectionView&, const platform::ui::IndexPath&) override { return itemSize(); }

  const double maxVideoTime_ = 6.0;
  const double stripHeight_;
  std::shared_ptr<platform::ui::View> trimContainerView_;
  std::shared_ptr<platform::ui::View> backingMaskView_;
  std::shared_ptr<platform::ui::CollectionView> videoFrameCollectionView_;
  std::shared_ptr<platform::ui::ShapeLayer> maskingLayer_;
  bool scrolling_ = false;
};
