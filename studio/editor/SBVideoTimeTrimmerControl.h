#pragma once

#include "studio/editor/SBTimeStripControl.h"

#include <algorithm>
#include <memory>

namespace platform::ui {
class ShapeLayer;
}
class SBTimeEndPickerView;
class SBVideoTimeTrimmerControlAccessibilityElement;
class SBVideoTimeTrimmerControlDelegate;

// The project trimmer: the project's seconds on a top row, the new take's (from
// time 0 to the take's end) on a row beneath, under a fixed centre line. The
// take's kept part is outlined in blue up to the end handle, which the user drags
// to cut the end of the take. Sends TouchDown when a drag of the strip begins or
// a touch lands on or beside the handle, ValueChanged on every movement of either,
// and TouchUpInside when a drag of the strip ends; the end of a handle drag comes
// as the control's own TouchUpInside or TouchUpOutside. Main thread.
class SBVideoTimeTrimmerControl : public SBTimeStripControl {
 public:
  // The height of the strip and its cells, in points; the handle hangs below it.
  static constexpr double stripHeight = 94;
  // How far beside the handle a touch still takes it, in points.
  static constexpr double handleTouchMargin = 20;
  // A take at least this long cannot be cut shorter than it, in seconds.
  static constexpr double shortestStop = 2;

  explicit SBVideoTimeTrimmerControl(const QRectF& frame = {});
  ~SBVideoTimeTrimmerControl() override;

  // Clamped to ≥ 0.
  void setTotalTimeValue(double seconds) { totalTimeValue_ = std::max(0.0, seconds); }
  // Where the new take ends on the project's timeline; clamped to ≥ 0, and the stop with it.
  double trimmingVideoTotalTimeValue() const { return trimmingVideoTotalTimeValue_; }
  void setTrimmingVideoTotalTimeValue(double seconds);
  // Where the take ends after trimming; ignored while the total is 0.
  double stopTimeValue() const { return stopTimeValue_; }
  void setStopTimeValue(double seconds);
  // From a touch on or beside the handle until the main loop's turn after it ends.
  bool isAdjustingStopTime() const { return isAdjustingStopTime_; }

  // The source of the thumbnails; without one the strip is empty. Not owned.
  void setImageDelegate(std::weak_ptr<SBVideoTimeTrimmerControlDelegate> delegate) {
    imageDelegate_ = std::move(delegate);
  }
  std::shared_ptr<SBVideoTimeTrimmerControlDelegate> imageDelegate() const { return imageDelegate_.lock(); }
  platform::ui::View& seekTimeMarkerView() const { return *seekTimeMarkerView_; }
  SBTimeEndPickerView& timeEndPickerView() const { return *timeEndPickerView_; }
  SBVideoTimeTrimmerControlAccessibilityElement& timelineAccessibility() const { return *timelineAccessibility_; }
  platform::ui::ShapeLayer& trimOutlineLayer() const { return *outlineLayer_; }

  SBTimeStripGeometry trimmingGeometry() const { return geometryFor(trimmingVideoTotalTimeValue_); }
  double getRealContentSizeForActualTrimmingVideoTime() const {
    return trimmingGeometry().getRealContentSizeForActualTime();
  }
  int getTotalNumberOfTrimmingVideoEntries() const { return trimmingGeometry().getTotalNumberOfEntries(); }
  double getComputedTrimmingScrollViewSize() const { return trimmingGeometry().getComputedScrollViewSize(); }

  void reloadTimeData();
  void updateMaskingLayer();
  // Any time from 0 on.
  void updateSeekMarkerForTime(double seconds);
  // Moves the handle and the stop for a touch at `point` (control coordinates).
  void updateStopTimeForPoint(const QPointF& point);

  void layoutSubviews() override;
  platform::ui::View* hitTest(const QPointF& point) override;
  void touchesBegan(const platform::ui::Touch& touch) override;
  void touchesMoved(const platform::ui::Touch& touch) override;
  void touchesEnded(const platform::ui::Touch& touch) override;
  void touchesCancelled(const platform::ui::Touch& touch) override;

  // CollectionViewDataSource and CollectionViewDelegate
  int numberOfItems(platform::ui::CollectionView& collectionView, int section) override;
  std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collectionView,
                                                                const platform::ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

  // Whether the strip is being dragged or still decelerating.
  bool isUserMovingStrip() const override;

 protected:
  QRectF trimContainerFrame() const override { return QRectF(0, 0, bounds().width(), stripHeight); }

 private:
  bool isLoaded() const;
  // The handle's frame widened by the touch margin on both sides.
  QRectF handleTouchArea() const;
  void placeHandleAtStop();
  // The handle's drag is over: the flag stays up until the main loop's next turn,
  // for the touch-up actions that follow.
  void endHandleTracking();

  double trimmingVideoTotalTimeValue_ = 0;
  double stopTimeValue_ = 0;
  double maskTopWidth_ = 0;
  double maskBottomWidth_ = 0;
  bool isAdjustingStopTime_ = false;
  // The handle while it is dragged, else null.
  platform::ui::View* touchedView_ = nullptr;
  std::weak_ptr<SBVideoTimeTrimmerControlDelegate> imageDelegate_;
  std::shared_ptr<platform::ui::View> seekTimeMarkerView_;
  std::shared_ptr<SBTimeEndPickerView> timeEndPickerView_;
  std::shared_ptr<platform::ui::ShapeLayer> outlineLayer_;
  std::shared_ptr<SBVideoTimeTrimmerControlAccessibilityElement> timelineAccessibility_;
};
