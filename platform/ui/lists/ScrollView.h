#pragma once

#include "platform/ui/views/View.h"

#include <QMarginsF>

#include <functional>

namespace platform::ui {

class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  // A touch has turned into a drag; told before the drag's first movement.
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  // The finger of a drag lifted or was cancelled. Nothing here glides on after a
  // drag, so `willDecelerate` is always false.
  virtual void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) { (void)willDecelerate; }
  virtual View* viewForZooming(ScrollView&) { return nullptr; }
  virtual void scrollViewDidZoom(ScrollView&) {}
  // An animated zoom of `view` ended at `scale`.
  virtual void scrollViewDidEndZooming(ScrollView&, View* view, double scale) {
    (void)view;
    (void)scale;
  }
};

// A window onto larger content: the content offset is the bounds' origin; a drag
// or the wheel moves it within the content size and insets.
class ScrollView : public View {
 public:
  explicit ScrollView(const QRectF& frame = {});

  QSizeF contentSize() const { return contentSize_; }
  void setContentSize(const QSizeF& size) { contentSize_ = size; }
  QPointF contentOffset() const { return bounds().topLeft(); }
  void setContentOffset(const QPointF& offset, bool animated = false);
  QMarginsF contentInset() const { return contentInset_; }
  void setContentInset(const QMarginsF& inset) { contentInset_ = inset; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }
  bool isDragging() const { return dragging_; }

  static constexpr double zoomAnimationSeconds = 0.3;
  double zoomScale() const { return zoomScale_; }
  void setZoomScale(double scale);
  // Animated, the delegate hears `scrollViewDidEndZooming` when the animation is over.
  void setZoomScale(double scale, bool animated);
  // Zooms, as far as the limits allow, and scrolls so that `rect`, in the zoomed view's
  // own coordinates, fills the scroll view, centred.
  void zoomToRect(const QRectF& rect, bool animated);
  double minimumZoomScale() const { return minimumZoomScale_; }
  void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
  double maximumZoomScale() const { return maximumZoomScale_; }
  void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }

  ScrollViewDelegate* scrollDelegate() const { return scrollDelegate_; }
  void setScrollDelegate(ScrollViewDelegate* delegate) { scrollDelegate_ = delegate; }

  // The offset kept inside the content and its insets.
  QPointF clampedOffset(const QPointF& offset) const;

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;
  bool scrollWheel(const QPointF& delta) override;

 protected:
  // Whether the current touch has turned into a drag.
  bool hasDragged() const { return dragging_; }
  virtual void didScroll() {}

 private:
  void endDragging();
  void animateZoom(bool animated, const std::function<void()>& zoom);

  QSizeF contentSize_;
  QMarginsF contentInset_;
  bool scrollEnabled_ = true;
  bool showsVerticalIndicator_ = true;
  bool dragging_ = false;
  QPointF dragStartOffset_;
  QPointF dragStartLocation_;
  double zoomScale_ = 1;
  double minimumZoomScale_ = 1;
  double maximumZoomScale_ = 1;
  ScrollViewDelegate* scrollDelegate_ = nullptr;
};

}  // namespace platform::ui
