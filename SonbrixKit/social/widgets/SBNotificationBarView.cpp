/*
 * Slides a message bar in and out by animating its frame between its resting place and the place
 * above it. The view's hidden flag is the whole state: show clears it before the slide in and hide
 * sets it after the slide out, so the bar counts as shown during both. A shown bar must be held by
 * a shared_ptr when hide is called, since hide takes a shared pointer to it.
 */
#include "SonbrixKit/social/widgets/SBNotificationBarView.h"

#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
constexpr double sideMargin = 12;
constexpr double spinnerSize = 20;
}  // namespace

SBNotificationBarView::SBNotificationBarView(const QRectF& frame) : View(frame), shownFrame_(frame) {
  setBackgroundColor(sbFeedBlueColor());
  setClipsToBounds(true);
  setHidden(true);
  notificationLabel_ = std::make_shared<Label>();
  notificationLabel_->setFont(mediumSBFeedFontWithSize(14));
  notificationLabel_->setTextColor(Qt::white);
  addSubview(notificationLabel_);
  activitiyIndicatorView_ = std::make_shared<ActivityIndicatorView>(QRectF(0, 0, spinnerSize, spinnerSize));
  activitiyIndicatorView_->setColor(Qt::white);
  addSubview(activitiyIndicatorView_);
}

void SBNotificationBarView::setShownFrame(const QRectF& frame) {
  shownFrame_ = frame;
  // Moves the bar at once, without a slide. With a resting y of 64, a hidden bar waits at 32.
  setFrame(isShown() ? shownFrame_ : hiddenFrame());
}

void SBNotificationBarView::show(const QString& message, bool spinAnimation, std::function<void()> completion) {
  notificationLabel_->setText(message);
  spinAnimation ? activitiyIndicatorView_->startAnimating() : activitiyIndicatorView_->stopAnimating();
  // The label's width depends on whether the spinner runs, so the switch above needs a new layout
  // even when the frame stays the same.
  setNeedsLayout();
  if (isShown()) {
    if (completion) completion();
    return;
  }
  setFrame(hiddenFrame());
  setHidden(false);
  // Laid out before the animation starts, so that the label and spinner already have their places
  // and only the bar's own frame changes in the slide.
  layoutIfNeeded();
  View::animate(
      slideSeconds, [this] { setFrame(shownFrame_); },
      [completion](bool) {
        if (completion) completion();
      });
}

void SBNotificationBarView::hide(std::function<void()> completion) {
  if (!isShown()) return;
  // The slide holds the bar: its screen may go before the slide ends.
  View::animate(
      slideSeconds, [this] { setFrame(hiddenFrame()); },
      [bar = std::static_pointer_cast<SBNotificationBarView>(shared_from_this()), completion](bool) {
        bar->setHidden(true);
        bar->activitiyIndicatorView_->stopAnimating();
        if (completion) completion();
      });
}

void SBNotificationBarView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  // In a bar 320 wide the spinner starts at 288. The label, from 12, is 264 wide while it spins,
  // ending 12 points short of it, and 296 wide otherwise.
  const double spinnerRoom = activitiyIndicatorView_->isAnimating() ? spinnerSize + sideMargin : 0;
  activitiyIndicatorView_->setFrame(
      {area.width() - sideMargin - spinnerSize, (area.height() - spinnerSize) / 2, spinnerSize, spinnerSize});
  notificationLabel_->setFrame(
      {sideMargin, 0, std::max(0.0, area.width() - 2 * sideMargin - spinnerRoom), area.height()});
}
