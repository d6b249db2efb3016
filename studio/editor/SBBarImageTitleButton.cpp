/*
 * Stacks an image over a title in a control and switches both with the enabled and highlighted
 * states. The setters store an image or title per state, then show the one that fits the current
 * state. When repeat is on, a long press starts a timer whose ticks go out as value changes, and
 * the end or cancellation of the touch stops it. repeatTimer_ doubles as the flag for a running
 * repeat, so stopRepeat must clear it before another can start.
 */
#include "studio/editor/SBBarImageTitleButton.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

#include <cmath>

using platform::ui::ControlState;

namespace {
constexpr double titleFontSize = 9;
// With the 9-point font, a long title shrinks to about 6.5 points at the least (9 × 8 / 11).
constexpr double titleMinimumScale = 8.0 / 11.0;
constexpr double titleHeight = 14;
constexpr double imageTop = 1;
constexpr double titleGap = 2;
constexpr double narrowestItem = 60;
constexpr double widestItem = 100;
constexpr QSizeF barItemSize{80, 50};
constexpr double dimmed = 0.5;
}  // namespace

SBBarImageTitleButton::SBBarImageTitleButton(const QRectF& frame)
    : Control(frame),
      imageView_(std::make_shared<platform::ui::ImageView>()),
      imageLabel_(std::make_shared<platform::ui::Label>()) {
  setupBarItem();
}

SBBarImageTitleButton::~SBBarImageTitleButton() { stopRepeat(); }

void SBBarImageTitleButton::setupBarItem() {
  handleRepeat_ = false;
  setBackgroundColor(Qt::transparent);

  imageView_->setBackgroundColor(Qt::transparent);
  imageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
  // The image and the label take no touches themselves, so a press anywhere on them belongs to the
  // control.
  imageView_->setUserInteractionEnabled(false);
  addSubview(imageView_);

  imageLabel_->setFont(sbAppMediumFontWithSize(titleFontSize));
  imageLabel_->setAdjustsFontSizeToFitWidth(true);
  imageLabel_->setMinimumScaleFactor(titleMinimumScale);
  imageLabel_->setTextColor(sbAppMediumTextColor());
  imageLabel_->setHighlightedTextColor(sbAppRedColor());
  imageLabel_->setBackgroundColor(Qt::transparent);
  imageLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  imageLabel_->setUserInteractionEnabled(false);
  addSubview(imageLabel_);
}

void SBBarImageTitleButton::layoutSubviews() {
  Control::layoutSubviews();
  const double width = bounds().width();
  // In an 80-point-wide button the image starts at x 27.5 and covers y 1 to 26; the title then
  // runs from y 28 to 42.
  imageView_->setFrame({(width - imageSide) / 2, imageTop, imageSide, imageSide});
  imageLabel_->setFrame({0, imageTop + imageSide + titleGap, width, titleHeight});
}

void SBBarImageTitleButton::setImage(const QImage& image, ControlState state) {
  if (state == platform::ui::StateNormal) {
    normalImage_ = image;
  } else if (state == platform::ui::StateDisabled) {
    disabledImage_ = image;
  } else {
    return;
  }
  // The current state decides what is shown, not the state just set: a disabled image given to an
  // enabled button is only stored.
  imageView_->setImage(isEnabled() ? normalImage_ : disabledImage_);
  invalidateIntrinsicContentSize();
}

void SBBarImageTitleButton::setTitle(const QString& title, ControlState state) {
  if (state == platform::ui::StateNormal) {
    normalString_ = title;
  } else if (state == platform::ui::StateDisabled) {
    disabledString_ = title;
  } else {
    return;
  }
  imageLabel_->setText(currentTitle());
  invalidateIntrinsicContentSize();
}

void SBBarImageTitleButton::setTitleColor(const QColor& color, ControlState state) {
  if (state == platform::ui::StateNormal) {
    // The colour goes straight to the label; unlike images and titles, it isn't kept per state.
    imageLabel_->setTextColor(color);
  } else if (state == platform::ui::StateHighlighted) {
    imageLabel_->setHighlightedTextColor(color);
  }
}

void SBBarImageTitleButton::setEnabled(bool enabled) {
  Control::setEnabled(enabled);
  if (enabled) imageView_->setImage(normalImage_);
  imageView_->setAlpha(enabled ? 1.0 : dimmed);
  showCurrentTitle();
  invalidateIntrinsicContentSize();
}

QString SBBarImageTitleButton::currentTitle() const {
  // The || binds tighter than the ?:, so either test alone selects the normal title. The test is
  // for null, which a title that was never set is.
  return isEnabled() || disabledString_.isNull() ? normalString_ : disabledString_;
}

void SBBarImageTitleButton::showCurrentTitle() {
  imageLabel_->setText(currentTitle());
  imageLabel_->setTextColor(isEnabled() ? sbAppMediumTextColor() : sbAppDarkTextColor());
}

void SBBarImageTitleButton::setHighlighted(bool highlighted) {
  Control::setHighlighted(highlighted);
  imageLabel_->setHighlighted(highlighted);
  imageView_->setAlpha(highlighted ? dimmed : 1.0);
}

void SBBarImageTitleButton::setHandleRepeat(bool handleRepeat) {
  // Without this return, switching on twice would add a second recogniser and lose the pointer
  // needed to remove the first.
  if (handleRepeat == handleRepeat_) return;
  handleRepeat_ = handleRepeat;
  if (!handleRepeat) {
    // The recogniser is removed while longPress_ still points to it. stopRepeat then ends a press
    // that is being held at this moment, because touchesEnded no longer does so once handleRepeat_
    // is false.
    removeGestureRecognizer(*longPress_);
    longPress_.reset();
    stopRepeat();
    return;
  }
  longPress_ = std::make_shared<platform::ui::LongPressGestureRecognizer>(
      [this](platform::ui::GestureRecognizer&) { handleLongPressGesture(); });
  // The touch must still reach the control after the long press is recognised, since touchesEnded
  // and touchesCancelled are what stop the repeat.
  longPress_->setCancelsTouchesInView(false);
  addGestureRecognizer(longPress_);
}

void SBBarImageTitleButton::handleLongPressGesture() {
  // A recogniser can report the same press more than once; the running timer is kept, so one press
  // never drives two.
  if (repeatTimer_) return;
  std::weak_ptr<View> weakSelf = weak_from_this();
  // The timer holds the button weakly and so doesn't keep it alive. The weak pointer is to the
  // View base, hence the cast back.
  repeatTimer_ = platform::foundation::Timer::scheduled(repeatInterval, true, [weakSelf] {
    if (const auto self = weakSelf.lock()) static_cast<SBBarImageTitleButton&>(*self).repeatTimerFired();
  });
}

void SBBarImageTitleButton::repeatTimerFired() { sendActions(platform::ui::ValueChanged); }

void SBBarImageTitleButton::stopRepeat() {
  // Invalidating comes first, because dropping this pointer alone need not stop a timer that the
  // main loop also holds.
  if (repeatTimer_) repeatTimer_->invalidate();
  repeatTimer_.reset();
}

void SBBarImageTitleButton::touchesEnded(const platform::ui::Touch& touch) {
  if (handleRepeat_) stopRepeat();
  Control::touchesEnded(touch);
}

void SBBarImageTitleButton::touchesCancelled(const platform::ui::Touch& touch) {
  if (handleRepeat_) stopRepeat();
  Control::touchesCancelled(touch);
}

// Measures the title in the label's present font and colour. A width of 41 gives 60, 72.3 is
// rounded up to 73 and padded to 75, and 130 gives 100.
double SBBarImageTitleButton::widthSizeForBarButtonItem() const {
  const platform::ui::AttributedString title(imageLabel_->text(), imageLabel_->font(), imageLabel_->textColor());
  // The box is far larger than a title needs, so the text is measured on one line without
  // wrapping.
  const double width = title.boundingRect({1e6, 1e6}).width();
  if (width > widestItem) return widestItem;
  if (width >= narrowestItem) return std::ceil(width) + 2;
  return narrowestItem;
}

QSizeF SBBarImageTitleButton::intrinsicContentSize() const { return barItemSize; }
