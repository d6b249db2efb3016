#include "SonbrixKit/account/SBKeyboardInset.h"

#include "platform/ui/controllers/Keyboard.h"
#include "platform/ui/lists/TableView.h"

void SBKeyboardInset::keyboardDidShow(const platform::foundation::Notification& notification,
                                      const platform::ui::View& view, platform::ui::TableView& table) {
  const QRectF inWindow = notification.userInfo.value(platform::ui::Keyboard::frameEndUserInfoKey).toRectF();
  const QRectF keyboard = view.transformTo(nullptr).inverted().mapRect(inWindow);
  const QRectF tableFrame = table.convertRect(table.bounds(), &view);
  const double covered = keyboard.intersected(tableFrame).height();
  QMarginsF inset = table.contentInset();
  inset.setBottom(covered + extraSpace);
  table.setContentInset(inset);
}

void SBKeyboardInset::keyboardWillHide(platform::ui::TableView& table) {
  QMarginsF inset = table.contentInset();
  inset.setBottom(0);
  table.setContentInset(inset);
}
