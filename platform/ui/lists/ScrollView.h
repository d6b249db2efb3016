#pragma once

#include "platform/ui/views/View.h"

#include <QMarginsF>

#include <functional>
#include <memory>

namespace platform::foundation {
class Timer;
}

namespace platform::ui {

class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  // A touch has turned into a drag; told before the drag's first movement.
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  // The finger of a drag lifted or was cancelled. `willDecelerate` is true when the
  // view glides on, to a page of a paging view; `scrollViewDidEndDecelerating` then
  // follows when it has settled.
  virtual void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) { (void)willDecelerate; }
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  // An animated `setContentOffset` reached its offset.
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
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
  static constexpr double scrollAnimationSeconds = 0.3;
  // A paging view settles this long after the last turn of the wheel.
  static constexpr double wheelSettleSeconds = 0.15;

  explicit ScrollView(const QRectF& frame = {});
  ~ScrollView() override;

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
  // A paging view moves by whole pages of its bounds' size: when a drag or a turn of
  // the wheel ends it glides to the page in the direction it moved once it went a
  // quarter of a page, else back to the page it left.
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
  // Gliding to a page after a drag.
  bool isDecelerating() const { return decelerating_; }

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
  bool scrollWheel(const QPointF& location, const QPointF& delta) override;

 protected:
  // Whether the current touch has turned into a drag.
  bool hasDragged() const { return dragging_; }
  virtual void didScroll() {}

 private:
  void endDragging();
  // The page to settle on after moving from `movedFrom` to the current offset.
  QPointF pageOffset(const QPointF& movedFrom) const;
  void animateOffset(const QPointF& offset, const std::function<void(ScrollView&)>& finished);
  void glideTo(const QPointF& offset);
  void settleAfterWheel();
  void animateZoom(bool animated, const std::function<void()>& zoom);

  QSizeF contentSize_;
  QMarginsF contentInset_;
  bool scrollEnabled_ = true;
  bool showsVerticalIndicator_ = true;
  bool dragging_ = false;
  bool pagingEnabled_ = false;
  bool decelerating_ = false;
  std::shared_ptr<foundation::Timer> wheelSettle_;
  QPointF wheelStartOffset_;
  QPointF dragStartOffset_;
  QPointF dragStartLocation_;
  double zoomScale_ = 1;
  double minimumZoomScale_ = 1;
  double maximumZoomScale_ = 1;
  ScrollViewDelegate* scrollDelegate_ = nullptr;
};

}  // namespace platform::ui
