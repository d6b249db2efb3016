/*
 * Builds the panel, slides it in and out, and reports the chosen date. The open_ flag, not the
 * view's visibility, says whether it is open, as the panel stays visible while it slides away.
 */
#include "SonbrixKit/account/SBBirthdayPicker.h"

#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/account/SBUserSignInForm.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/DatePicker.h"
#include "platform/ui/views/Animator.h"

using namespace platform::ui;

SBBirthdayPicker::SBBirthdayPicker()
    : View(QRectF(0, 0, 320, panelHeight)),
      picker_(std::make_shared<DatePicker>(QRectF(0, 52, 320, panelHeight - 52))),
      done_(std::make_shared<Button>(Button::Type::Custom, QRectF(12, 8, 296, 36))) {
  setBackgroundColor(Qt::white);
  setHidden(true);
  picker_->setAutoresizingMask(FlexibleWidth);
  done_->setAutoresizingMask(FlexibleWidth);
  done_->setBackgroundColor(sbFeedRedColor());
  done_->layer().setCornerRadius(4);
  done_->titleLabel().setFont(mediumSBFeedFontWithSize(17));
  done_->setTitle(sbAccountText("Done"));
  done_->setTitleColor(Qt::white);
  done_->setAccessibilityLabel(sbAccountText("Select Date"));
  // Captures plain `this`, because the picker owns the button and a shared pointer in the button's
  // action would form a cycle.
  done_->addAction(TouchUpInside, [this](Control&) { close(); });
  addSubview(picker_);
  addSubview(done_);
}

void SBBirthdayPicker::open(const QRectF& hostBounds) {
  const QDate today = QDate::currentDate();
  picker_->setMinimumDate(today.addYears(-125));
  picker_->setMaximumDate(today.addYears(-1));
  // Each opening starts again from the latest date, so an earlier choice is not kept.
  picker_->setDate(picker_->maximumDate());
  open_ = true;
  setHidden(false);
  // Starts just below the host: with a bottom edge at 600 the panel's top moves from 600 to 324.
  setFrame({hostBounds.left(), hostBounds.bottom(), hostBounds.width(), panelHeight});
  Animator::shared().animate(
      0.32, [this] { setFrame(frame().translated(0, -panelHeight)); },
      [](bool) {
        platform::foundation::NotificationCenter::defaultCenter().post(accessibilityLayoutChangedNotification);
      });
}

void SBBirthdayPicker::close() {
  if (!open_) return;
  // Cleared before the callback, so a second close during the slide reports nothing.
  open_ = false;
  const QDate picked = picker_->date();
  // Wheels left untouched are one whole year back, which gives false.
  const bool oldEnough =
      SBUserSignInForm::wholeYearsBetween(picked, QDate::currentDate()) >= SBUserSignInForm::minimumAge;
  const auto weak = std::weak_ptr<View>(shared_from_this());
  Animator::shared().animate(
      0.32, [this] { setFrame(frame().translated(0, panelHeight)); },
      [weak](bool) {
        if (const auto self = weak.lock()) self->setHidden(true);
      });
  if (closed_) closed_(picked, oldEnough);
}
