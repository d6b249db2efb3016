#pragma once

#include "platform/ui/lists/ScrollView.h"

#include <QMarginsF>
#include <QSizeF>

#include <functional>
#include <memory>

namespace platform::ui {
class PinchGestureRecognizer;
}

class SBCenteredScrollView;

// Hears the scroll view's scrolling and zooming; every method is optional.
class SBCenteredScrollViewDelegate {
 public:
  virtual ~SBCenteredScrollViewDelegate() = default;
  virtual void sbCenteredScrollViewDidZoom(SBCenteredScrollView&) {}
  virtual void sbCenteredScrollViewDidScroll(SBCenteredScrollView&) {}
  virtual void sbCenteredScrollViewWillBeginZooming(SBCenteredScrollView&, platform::ui::View*) {}
  virtual void sbCenteredScrollViewDidEndZooming(SBCenteredScrollView&, platform::ui::View*, float) {}
};

// A zoom scroll view that fits its zoomed view with a 20-point margin, keeps it
// centred while it is smaller than the scroll view, adds border insets along an axis
// where it is larger after a zoom, and in editing mode hands every touch on it to the
// view its owner names (the clip placement view of a grid cell). It is its own
// platform delegate; observers use `scrollDelegate`. Main thread only.
class SBCenteredScrollView : public platform::ui::ScrollView, private platform::ui::ScrollViewDelegate {
 public:
  static constexpr double defaultMinimumZoomScale = 0.234375;
  static constexpr double defaultMaximumZoomScale = 8;
  // Points taken off the fitted size along the dimension that decides the scale.
  static constexpr double fitMargin = 20;

  // `fromStoryboard` leaves `bestLookingZoomSize` at 0 as a storyboard-made one has it.
  explicit SBCenteredScrollView(const QRectF& frame = {}, bool fromStoryboard = false);
  ~SBCenteredScrollView() override;

  // The zoomed and centred view; not owned (it is a subview), null for none.
  platform::ui::View* currentZoomView() const { return currentZoomView_.lock().get(); }
  void setCurrentZoomView(const std::shared_ptr<platform::ui::View>& view) { currentZoomView_ = view; }
  // Not owned; null for none.
  SBCenteredScrollViewDelegate* scrollDelegate() const { return delegate_; }
  void setScrollDelegate(SBCenteredScrollViewDelegate* delegate) { delegate_ = delegate; }

  double contentBorderInset() const { return contentBorderInset_; }
  void setContentBorderInset(double inset) { contentBorderInset_ = inset; }
  bool shouldDisableManualZoom() const { return shouldDisableManualZoom_; }
  // Switches the pinch off while set.
  void setShouldDisableManualZoom(bool disable);
  // Room kept free along each edge when the view is fitted (the bars over a full-screen
  // scroll view); none by default.
  void setFitInsets(const QMarginsF& insets) { fitInsets_ = insets; }
  QSizeF zoomViewOriginalSize() const { return zoomViewOriginalSize_; }
  void setZoomViewOriginalSize(const QSizeF& size) { zoomViewOriginalSize_ = size; }
  // The zoom scale of the last fit (a scale, not a size).
  double bestLookingZoomSize() const { return bestLookingZoomSize_; }
  bool handleEditingMode() const { return handleEditingMode_; }
  void setHandleEditingMode(bool handle) { handleEditingMode_ = handle; }
  // Asked, in editing mode, for the view that takes every touch on the scroll view;
  // when it answers null, touches go where they land.
  using EditingTouchTarget = std::function<platform::ui::View*()>;
  void setEditingTouchTarget(EditingTouchTarget target) { editingTouchTarget_ = std::move(target); }
  platform::ui::PinchGestureRecognizer& pinchGestureRecognizer() const { return *pinch_; }

  // `from` scaled by the smaller of the two ratios to fit `to`, each side rounded down.
  static QSizeF sizeByScalingZoomViewProportionallyFromSize(const QSizeF& from, const QSizeF& to);
  // Zooms the view to fit the scroll view, less the fit insets, with the margin; that
  // scale becomes the minimum and the current one.
  void setupBestLookingZoomScaleForZoomView();

  void layoutSubviews() override;
  platform::ui::View* hitTest(const QPointF& point) override;
  // A drag takes two fingers, so one finger never scrolls; the wheel (a trackpad's
  // two-finger scroll) does.
  void touchesMoved(const platform::ui::Touch&) override {}

 private:
  platform::ui::View* viewForZooming(platform::ui::ScrollView&) override { return currentZoomView(); }
  void scrollViewDidScroll(platform::ui::ScrollView&) override;
  void scrollViewDidZoom(platform::ui::ScrollView&) override;
  void scrollViewDidEndZooming(platform::ui::ScrollView&, platform::ui::View*, double) override { didEndZooming(); }
  void handlePinch();
  void willBeginZooming();
  void didEndZooming();

  std::weak_ptr<platform::ui::View> currentZoomView_;
  SBCenteredScrollViewDelegate* delegate_ = nullptr;
  std::shared_ptr<platform::ui::PinchGestureRecognizer> pinch_;
  double pinchStartScale_ = 1;
  double contentBorderInset_ = 0;
  QMarginsF fitInsets_;
  bool shouldDisableManualZoom_ = false;
  QSizeF zoomViewOriginalSize_{1024, 1024};
  double bestLookingZoomSize_ = 1;
  bool handleEditingMode_ = false;
  EditingTouchTarget editingTouchTarget_;
};
