/*
 * Fits, centres and zooms one view that it holds only weakly, so code here must cope with that
 * view being gone. A fit or a pinch changes the zoom scale, layoutSubviews centres the result, and
 * the end of a zoom sets the border insets. The view receives the platform's scroll callbacks
 * itself and passes them on to the observer, if there is one.
 */
#include "studio/common/SBCenteredScrollView.h"

#include "platform/ui/gestures/PinchGestureRecognizer.h"

#include <cmath>

using namespace platform::ui;

SBCenteredScrollView::SBCenteredScrollView(const QRectF& frame, bool fromStoryboard)
    : ScrollView(frame), bestLookingZoomSize_(fromStoryboard ? 0 : 1) {
  setShowsVerticalScrollIndicator(false);
  setMinimumZoomScale(defaultMinimumZoomScale);
  setMaximumZoomScale(defaultMaximumZoomScale);
  // The qualified call registers this object with the base class; the unqualified name is this
  // class's own setter, which stores the observer.
  ScrollView::setScrollDelegate(this);
  pinch_ = std::make_shared<PinchGestureRecognizer>([this](GestureRecognizer&) { handlePinch(); });
  addGestureRecognizer(pinch_);
}

SBCenteredScrollView::~SBCenteredScrollView() = default;

void SBCenteredScrollView::setShouldDisableManualZoom(bool disable) {
  shouldDisableManualZoom_ = disable;
  pinch_->setEnabled(!disable);
}

QSizeF SBCenteredScrollView::sizeByScalingZoomViewProportionallyFromSize(const QSizeF& from, const QSizeF& to) {
  // Equal sizes skip the division, so two empty sizes come back unchanged. Otherwise 1024 x 1024
  // into 320 x 480 uses the smaller ratio, 0.3125, and gives 320 x 320.
  if (from == to) return from;
  const double scale = std::min(to.width() / from.width(), to.height() / from.height());
  return {std::floor(float(scale * from.width())), std::floor(float(scale * from.height()))};
}

void SBCenteredScrollView::setupBestLookingZoomScaleForZoomView() {
  const QSizeF frameSize = frame().marginsRemoved(fitInsets_).size();
  const QSizeF original = zoomViewOriginalSize_;
  const QSizeF fit = sizeByScalingZoomViewProportionallyFromSize(original, frameSize);
  const bool heightDecides = original.height() / frameSize.height() >= original.width() / frameSize.width();
  // A 1024 x 1024 view in a 320 x 480 frame fits at 320 x 320, and the scale becomes (320 - 20) /
  // 1024, about 0.293.
  const double scale =
      heightDecides ? (fit.width() - fitMargin) / original.width() : (fit.height() - fitMargin) / original.height();
  // The minimum moves first so that the new scale does not lie below it when applied, even if the
  // fit is smaller than the default minimum.
  setMinimumZoomScale(scale);
  bestLookingZoomSize_ = scale;
  setZoomScale(scale);
  setNeedsLayout();
}

void SBCenteredScrollView::layoutSubviews() {
  ScrollView::layoutSubviews();
  View* zoomed = currentZoomView();
  if (!zoomed) return;
  const QRectF zoomedFrame = zoomed->frame();
  const QSizeF size = bounds().size();
  // A view 300 wide in bounds 320 wide starts at 10; one that is wider starts at 0 and is reached
  // by scrolling.
  const double x = zoomedFrame.width() < size.width() ? (size.width() - zoomedFrame.width()) / 2 : 0;
  const double y = zoomedFrame.height() < size.height() ? (size.height() - zoomedFrame.height()) / 2 : 0;
  zoomed->setFrame({QPointF(x, y), zoomedFrame.size()});
}

View* SBCenteredScrollView::hitTest(const QPointF& point) {
  View* hit = ScrollView::hitTest(point);
  // A null hit stays null, so editing mode redirects only touches that the scroll view would have
  // taken anyway.
  if (!handleEditingMode_ || !editingTouchTarget_ || !hit) return hit;
  View* target = editingTouchTarget_();
  return target ? target : hit;
}

void SBCenteredScrollView::scrollViewDidScroll(ScrollView&) {
  if (delegate_) delegate_->sbCenteredScrollViewDidScroll(*this);
}

void SBCenteredScrollView::scrollViewDidZoom(ScrollView&) {
  if (delegate_) delegate_->sbCenteredScrollViewDidZoom(*this);
}

void SBCenteredScrollView::handlePinch() {
  switch (pinch_->state()) {
    case GestureRecognizer::State::Began:
      pinchStartScale_ = zoomScale();
      willBeginZooming();
      break;
    case GestureRecognizer::State::Changed:
      // The recognizer's scale is multiplied by the scale saved at the start, not the current one,
      // which would compound with every change: from 0.5, a pinch of 1.5 gives 0.75.
      setZoomScale(pinchStartScale_ * pinch_->scale());
      break;
    case GestureRecognizer::State::Ended:
    case GestureRecognizer::State::Cancelled:
      didEndZooming();
      break;
    default:
      break;
  }
}

void SBCenteredScrollView::willBeginZooming() {
  setContentInset({});
  if (delegate_) delegate_->sbCenteredScrollViewWillBeginZooming(*this, currentZoomView());
}

void SBCenteredScrollView::didEndZooming() {
  View* zoomed = currentZoomView();
  const QSizeF zoomedSize = zoomed ? zoomed->frame().size() : QSizeF();
  // With bounds of 320 x 480 and a zoomed view of 400 x 400, only the left and right edges get the
  // inset. Without a zoomed view the size is empty and no edge does.
  const double vertical = bounds().height() < zoomedSize.height() ? contentBorderInset_ : 0;
  const double horizontal = bounds().width() < zoomedSize.width() ? contentBorderInset_ : 0;
  setContentInset({horizontal, vertical, horizontal, vertical});
  if (delegate_) delegate_->sbCenteredScrollViewDidEndZooming(*this, zoomed, float(zoomScale()));
  // The flag is read after the observer has run, so a change it makes there takes effect.
  pinch_->setEnabled(!shouldDisableManualZoom_);
}
