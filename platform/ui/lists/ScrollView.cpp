/*
 * Scrolls, pages and zooms content by moving the origin of the view's bounds. Drags, wheel turns
 * and animations end in setContentOffset, which marks the layout stale, calls the didScroll hook
 * and then tells the delegate. A drag measures from the offset and finger position saved in
 * touchesBegan; when it ends, a paging view picks a page from where the movement began and glides
 * there. The wheel has no finger to lift, so a timer restarted by further turns marks its end.
 */
#include "platform/ui/lists/ScrollView.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/gestures/GestureThresholds.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
// A move of a quarter of a page or more turns the page; a shorter one goes back.
double pageAlong(double offset, double movedFrom, double page) {
  if (page <= 0) return offset;
  const double position = offset / page;
  const double moved = offset - movedFrom;
  // With a page of 100, starting from 100: at 125 the position is 1.25, plus 0.75 floors to 2, so
  // the page turns to 200; at 124 it floors to 1 and goes back to 100. Moving back, 75 gives page
  // 0 and 76 gives page 1.
  const double target =
      moved > 0 ? std::floor(position + 0.75) : (moved < 0 ? std::ceil(position - 0.75) : std::round(position));
  return target * page;
}
}  // namespace

ScrollView::ScrollView(const QRectF& frame) : View(frame) { setClipsToBounds(true); }

ScrollView::~ScrollView() {
  // The timer's callback holds a bare pointer to this view, so it must not fire after destruction.
  if (wheelSettle_) wheelSettle_->invalidate();
}

void ScrollView::setContentOffset(const QPointF& offset, bool animated) {
  // An unchanged offset ends here even when animated, and no delegate call follows.
  if (offset == contentOffset()) return;
  if (animated) {
    return animateOffset(offset, [](ScrollView& self) {
      if (self.scrollDelegate_) self.scrollDelegate_->scrollViewDidEndScrollingAnimation(self);
    });
  }
  setBounds({offset, bounds().size()});
  setNeedsLayout();
  didScroll();
  if (scrollDelegate_) scrollDelegate_->scrollViewDidScroll(*this);
}

QPointF ScrollView::clampedOffset(const QPointF& offset) const {
  const double minX = -contentInset_.left();
  const double minY = -contentInset_.top();
  // The upper limit never drops below the lower one, so short content rests at its inset: content
  // 300 high in a view of 500, with a top inset of 20 and none below, has both limits at -20.
  const double maxX = qMax(minX, contentSize_.width() + contentInset_.right() - bounds().width());
  const double maxY = qMax(minY, contentSize_.height() + contentInset_.bottom() - bounds().height());
  return {qBound(minX, offset.x(), maxX), qBound(minY, offset.y(), maxY)};
}

void ScrollView::setZoomScale(double scale) {
  View* zoomed = scrollDelegate_ ? scrollDelegate_->viewForZooming(*this) : nullptr;
  scale = qBound(minimumZoomScale_, scale, maximumZoomScale_);
  const QTransform zoom = QTransform::fromScale(scale, scale);
  // A view handed over for zooming since the last zoom takes the scale as well.
  if (!zoomed || (scale == zoomScale_ && zoomed->transform() == zoom)) return;
  zoomScale_ = scale;
  zoomed->setTransform(zoom);
  const QRectF frame = zoomed->frame();
  // Content coordinates start at zero, so the scaled frame goes back to the origin; its size
  // becomes the content size, which the clamp below reads.
  zoomed->setFrame({QPointF(), frame.size()});
  contentSize_ = frame.size();
  // Zooming out never leaves the view looking past the content's end.
  setContentOffset(clampedOffset(contentOffset()));
  setNeedsLayout();
  scrollDelegate_->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScale(double scale, bool animated) {
  animateZoom(animated, [this, scale] { setZoomScale(scale); });
}

void ScrollView::zoomToRect(const QRectF& rect, bool animated) {
  if (rect.isEmpty()) return;
  animateZoom(animated, [this, rect] {
    // The smaller ratio lets the whole rect fit: 100 x 200 in a view of 400 x 600 gives 4 and 3,
    // so 3. The limits may change that, which is why the centre below uses zoomScale_.
    setZoomScale(std::min(bounds().width() / rect.width(), bounds().height() / rect.height()));
    View* zoomed = scrollDelegate_ ? scrollDelegate_->viewForZooming(*this) : nullptr;
    if (!zoomed) return;
    layoutIfNeeded();
    const QPointF centre = zoomed->frame().topLeft() + rect.center() * zoomScale_;
    setContentOffset(clampedOffset(centre - QPointF(bounds().width() / 2, bounds().height() / 2)));
  });
}

void ScrollView::animateZoom(bool animated, const std::function<void()>& zoom) {
  if (!animated) return zoom();
  const std::weak_ptr<View> weakSelf = weak_from_this();
  View::animate(zoomAnimationSeconds, zoom, [weakSelf](bool) {
    const auto self = std::static_pointer_cast<ScrollView>(weakSelf.lock());
    ScrollViewDelegate* delegate = self ? self->scrollDelegate_ : nullptr;
    if (delegate) delegate->scrollViewDidEndZooming(*self, delegate->viewForZooming(*self), self->zoomScale_);
  });
}

QPointF ScrollView::pageOffset(const QPointF& movedFrom) const {
  const QPointF offset = contentOffset();
  // Clamping comes last, so a partial last page stops at the content's end: 250 wide with pages of
  // 100, a target of 200 becomes 150.
  return clampedOffset({pageAlong(offset.x(), movedFrom.x(), bounds().width()),
                        pageAlong(offset.y(), movedFrom.y(), bounds().height())});
}

void ScrollView::animateOffset(const QPointF& offset, const std::function<void(ScrollView&)>& finished) {
  const std::weak_ptr<View> weakSelf = weak_from_this();
  View::animate(
      scrollAnimationSeconds, [this, offset] { setContentOffset(offset); },
      [weakSelf, finished](bool) {
        if (const auto self = std::static_pointer_cast<ScrollView>(weakSelf.lock())) finished(*self);
      });
}

void ScrollView::glideTo(const QPointF& offset) {
  decelerating_ = true;
  animateOffset(offset, [](ScrollView& self) {
    // A touch that caught the view on its way ended the glide.
    if (!self.decelerating_) return;
    self.decelerating_ = false;
    if (self.scrollDelegate_) self.scrollDelegate_->scrollViewDidEndDecelerating(self);
  });
}

void ScrollView::touchesBegan(const Touch& touch) {
  dragging_ = false;
  // Clearing this silences a glide still under way: its completion returns without telling the
  // delegate.
  decelerating_ = false;
  dragStartOffset_ = contentOffset();
  dragStartLocation_ = touch.locationInWindow;
}

void ScrollView::touchesMoved(const Touch& touch) {
  if (!scrollEnabled_) return;
  // Window coordinates stay put while the content scrolls; the view's own would shift with the
  // offset and distort the movement.
  const QPointF moved = touch.locationInWindow - dragStartLocation_;
  if (!dragging_) {
    if (QLineF(QPointF(), moved).length() < gesture::panThreshold) return;
    dragging_ = true;
    if (scrollDelegate_) scrollDelegate_->scrollViewWillBeginDragging(*this);
  }
  setContentOffset(clampedOffset(dragStartOffset_ - moved));
}

void ScrollView::endDragging() {
  if (!dragging_) return;
  dragging_ = false;
  const QPointF target = pagingEnabled_ ? pageOffset(dragStartOffset_) : contentOffset();
  const bool glides = target != contentOffset();
  // Told before the glide starts, so the end of the drag is heard ahead of the end of the
  // deceleration.
  if (scrollDelegate_) scrollDelegate_->scrollViewDidEndDragging(*this, glides);
  if (glides) glideTo(target);
}

void ScrollView::touchesEnded(const Touch&) { endDragging(); }
void ScrollView::touchesCancelled(const Touch&) { endDragging(); }

bool ScrollView::scrollWheel(const QPointF& location, const QPointF& wheel) {
  if (!scrollEnabled_) return View::scrollWheel(location, wheel);
  // A turn across a view that cannot scroll that way moves the view around it: the
  // page under a sideways strip scrolls on while the pointer is over the strip.
  const QPointF limit = clampedOffset({qInf(), qInf()}) - clampedOffset({-qInf(), -qInf()});
  // Clamping plus and minus infinity gives the two ends of the range, so limit is the room on each
  // axis. In a strip that scrolls only sideways, a turn of (5, -30) passes on (0, -30) and keeps
  // (5, 0).
  const QPointF across(limit.x() > 0 ? 0 : wheel.x(), limit.y() > 0 ? 0 : wheel.y());
  const QPointF delta = wheel - across;
  const bool passedOn = !across.isNull() && View::scrollWheel(location, across);
  if (delta.isNull()) return passedOn;
  if (pagingEnabled_) {
    // The wheel turns in small steps: a paging view settles once they stop.
    if (wheelSettle_ && wheelSettle_->isValid()) {
      wheelSettle_->invalidate();
    } else {
      // Saved only at the first turn of a run, so the page is judged by the whole movement and not
      // by its last small step.
      wheelStartOffset_ = contentOffset();
    }
    wheelSettle_ = foundation::Timer::scheduled(wheelSettleSeconds, false, [this] { settleAfterWheel(); });
  }
  setContentOffset(clampedOffset(contentOffset() + delta));
  return true;
}

void ScrollView::settleAfterWheel() {
  const QPointF target = pageOffset(wheelStartOffset_);
  if (target != contentOffset()) return glideTo(target);
  if (scrollDelegate_) scrollDelegate_->scrollViewDidEndDecelerating(*this);
}

}  // namespace platform::ui
