/*
 * Shows a spinner while a reload runs and recognises the pull that asks for one. Moving into a
 * scroll view installs a pan recogniser on it; a qualifying drag calls pull, which starts the
 * spinner and sends the action. The refreshing state then lasts until endRefreshing is called.
 */
#include "platform/ui/controls/RefreshControl.h"

#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/views/ActivityIndicatorView.h"

namespace platform::ui {

// The negative y puts the control directly above the content's origin.
RefreshControl::RefreshControl()
    : Control(QRectF(0, -height, 320, height)), spinner_(std::make_shared<ActivityIndicatorView>()) {
  spinner_->setHidesWhenStopped(true);
  addSubview(spinner_);
}

void RefreshControl::beginRefreshing() {
  refreshing_ = true;
  spinner_->startAnimating();
}

void RefreshControl::endRefreshing() {
  refreshing_ = false;
  spinner_->stopAnimating();
}

void RefreshControl::pull() {
  // A second pull during a running refresh sends no further action.
  if (refreshing_) return;
  beginRefreshing();
  sendActions(ValueChanged);
}

QColor RefreshControl::tintColor() const { return spinner_->color(); }

void RefreshControl::setTintColor(const QColor& color) { spinner_->setColor(color); }

void RefreshControl::didMoveToSuperview() {
  Control::didMoveToSuperview();
  // Remembering the list avoids a second recogniser when the control is put back into the same
  // one. The dynamic_cast here is what makes the static_cast in installPullOn valid.
  if (superview() && superview() != pullList_ && dynamic_cast<ScrollView*>(superview())) installPullOn(*superview());
}

void RefreshControl::installPullOn(View& list) {
  pullList_ = &list;
  auto pan = std::make_shared<PanGestureRecognizer>();
  pan->setCancelsTouchesInView(false);
  // The list owns the recogniser and this control; neither outlives the list.
  pan->setAction([this, list = static_cast<ScrollView*>(&list),
                  startedAtTop = false](GestureRecognizer& gesture) mutable {
    const auto& drag = static_cast<PanGestureRecognizer&>(gesture);
    if (drag.state() == GestureRecognizer::State::Began)
      startedAtTop = list->contentOffset().y() <= -list->contentInset().top();
    // The start position is kept from the Began call, since the offset may have changed by the
    // end. With a top inset of 20, the list is at its top at offset -20 or less.
    if (drag.state() == GestureRecognizer::State::Ended && startedAtTop && drag.translationInView(list).y() > height)
      pull();
  });
  list.addGestureRecognizer(std::move(pan));
}

void RefreshControl::layoutSubviews() {
  Control::layoutSubviews();
  spinner_->setCenter(bounds().center());
}

}  // namespace platform::ui
